// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chem/formula.h"

namespace spectra {

// One kind of atom of a formula: a natural element (massNumber 0) or one nuclide.
struct Constituent {
  std::string_view symbol;      // element symbol without padding ("C", "Cl"); static storage
  std::int16_t massNumber = 0;  // 0 for the element in its natural composition
  double count = 0.0;           // atoms; positive, possibly decimal
};

// The atoms of a molecule or ion and its charge in elementary charges.
struct Composition {
  std::vector<Constituent> constituents;  // distinct kinds, in order of first appearance
  std::int32_t charge = 0;

  // Adds `count` atoms (negative to take them away) to the kind's entry; an
  // entry whose count reaches 0 is removed.
  void Add(std::string_view symbol, std::int16_t massNumber, double count);
  double CountOf(std::string_view symbol, std::int16_t massNumber) const;
  // Atoms of the element, its nuclides included.
  double ElementCount(std::string_view symbol) const;
  bool HasNegativeCount() const;
};

// The atoms of a parsed formula (its groups and residues expanded by the
// parser) and its charge.
void CompositionOf(const chem::ParsedFormula& parsed, Composition& composition);

// The formula in Hill order: C, then H, then the other symbols alphabetically;
// without carbon every symbol alphabetically. A nuclide follows its element,
// written D and T for 2H and 3H and [13C] otherwise; counts of 1 are left out,
// decimal counts written as the shortest decimal. No charge is written.
std::string HillFormula(const Composition& composition);

// Rings plus double bonds, 1 + sum of n(v - 2)/2 with the valences C, Si 4;
// N, P 3; O, S 2; H and the halogens 1. False when the formula holds another
// element, so that no such number is defined for it.
bool DoubleBondEquivalents(const Composition& composition, double& dbe);

}  // namespace spectra

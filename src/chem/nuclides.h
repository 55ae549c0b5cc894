// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace chem {

// One nuclide of the 2020 Atomic Mass Evaluation: its atomic mass in u with
// the standard uncertainty (0 for 12C, exact by definition).
struct Nuclide {
  std::int16_t atomicNumber;  // Z
  std::int16_t massNumber;    // A
  std::string_view symbol;    // the element's symbol without padding: "H", "Cl"
  double mass;                // u
  double uncertainty;         // u
};

// Every nuclide of data/nuclide-masses-ame2020.tsv, by Z, then A.
std::span<const Nuclide> Nuclides();

// The nuclide of the element `symbol` ("C", "Cl"; case-sensitive, no padding)
// with mass number `massNumber`; null when the table has none.
const Nuclide* FindNuclide(std::string_view symbol, std::int16_t massNumber);

// The electron's relative atomic mass (CODATA 2022) with its standard
// uncertainty, as the nuclide file's header states it; the build checks that
// these are the file's values.
inline constexpr double kElectronMass = 5.485799090441e-4;
inline constexpr double kElectronMassUncertainty = 9.7e-15;

// One isotope of an element's composition in normal terrestrial material
// (CIAAW 2013): the amount fraction, 0 to 1, with its standard uncertainty.
struct IsotopeFraction {
  const Nuclide* nuclide;
  double fraction;
  double uncertainty;
};

// The isotopes of the element `symbol`, by mass number, with the fractions as
// data/isotopic-compositions-ciaaw-2013.tsv lists them (not normalised: their
// sum differs from 1 by up to 1e-4). Empty for an element without a stable or
// long-lived composition (Tc, Pm, Po, ...).
std::span<const IsotopeFraction> IsotopicComposition(std::string_view symbol);

}  // namespace chem

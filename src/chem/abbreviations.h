// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "chem/element_table.h"

namespace chem {

// How many atoms of one element a formula holds; `symbol` is the element's key.
struct FormulaAtoms {
  std::string_view symbol;
  std::int32_t count = 0;
};

// An organic group or an amino-acid residue of the element table with its
// formula, as the help panel states them: the groups as radicals (Cp C5H5),
// the residues as chain units -COCH(R)NH- with neutral side chains.
struct Abbreviation {
  std::string_view key;
  std::array<FormulaAtoms, 5> atoms;  // unused places have count 0
};

// The 8 groups and the 20 residues, in the element table's order.
std::span<const Abbreviation> Abbreviations();

struct FormulaMass {
  double mass;
  float uncertainty;
};

// The mass of an abbreviation's formula with the element values of `entries`,
// by the rule of the composition arithmetic: each element's share is its mass
// times its count, with the uncertainty scaling with the count; the shares
// add, their variances too (in quadrature), and the uncertainty is the square
// root of the sum, rounded to single precision.
FormulaMass AbbreviationMass(const Abbreviation& abbreviation,
                             std::span<const ElementEntry> entries);

}  // namespace chem

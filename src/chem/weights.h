// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>

#include "chem/element_table.h"

namespace chem {

// One table of atomic weights: the 131 keys of the element table with their
// masses and uncertainties. Tables differ in values, never in keys or order.
struct WeightsTable {
  std::string_view id;    // "classic" or "ciaaw-2024": as given to --weights and QUANTORA_WEIGHTS
  std::string_view name;  // "classic" or "CIAAW 2024": as named beside results
  std::span<const ElementEntry> entries;  // the 131 keys, in the element table's order
};

// The built-in table (the default): the standard atomic weights the program
// was designed with.
const WeightsTable& ClassicWeights();
// CIAAW's standard atomic weights of 2021 with the 2024 revisions of Zr, Gd
// and Lu (abridged values where the standard weight is an interval). Elements
// without a standard atomic weight keep their built-in values; the groups and
// residues are computed from their formulas with this table's element values.
const WeightsTable& Ciaaw2024Weights();
// Every table, the built-in one first: for "valid names are ..." messages.
std::span<const WeightsTable* const> AllWeights();
// The table of that id, exactly as spelt; nullptr for an unknown id.
const WeightsTable* FindWeights(std::string_view id);

// LookupSymbol of the element table, in `table`: a key writes its mass and
// uncertainty; three blanks write mass 0 and any other text mass -1, leaving
// `uncertainty` untouched.
void LookupSymbol(const WeightsTable& table, std::string_view symbol, double& mass,
                  float& uncertainty);

}  // namespace chem

// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "chem/quantity.h"

namespace cli {

// What --amount, --concentration, --volume and --purity ask for: the mass
// or amount of each formula, or what a solution of it needs.
struct AmountsRequest {
  std::optional<chem::Quantity> given;          // --amount: a mass or an amount of substance
  std::optional<chem::Quantity> concentration;  // --concentration: molar or by mass
  std::optional<chem::Quantity> volume;         // --volume: of the solution
  std::optional<chem::Quantity> purity;         // --purity; 100 % without it
};

// A quantity of one species, named as the equation writes it ("C6H5Br"),
// from an argument "SPECIES:QTY".
struct SpeciesArgument {
  std::string_view species;
  chem::Quantity quantity;
};

// What --balance and --reaction ask for. The equations are the task's
// inputs ("-": one a line from standard input); the quantities belong to
// the reaction table.
struct ReactionRequest {
  std::vector<std::string_view> equations;
  std::vector<SpeciesArgument> have;       // --have: reagents, each at most once
  std::optional<SpeciesArgument> got;      // --got: the product obtained
  std::vector<SpeciesArgument> densities;  // --density: per volume of a species given as one
  std::vector<SpeciesArgument> solutions;  // --concentration=SPECIES:C: likewise
};

}  // namespace cli

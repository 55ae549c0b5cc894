// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "chem/equation.h"
#include "chem/propagation.h"
#include "chem/quantity.h"
#include "chem/weights.h"

namespace chem {

// A quantity of one species: a mass, an amount of substance, or a volume with
// what it holds per volume (a density or mass concentration, in g/mL or
// g/L, or a molar concentration).
struct SpeciesQuantity {
  std::int16_t species = -1;  // index into Equation::species
  Quantity quantity;
  std::optional<Quantity> perVolume;  // with a volume only
};

struct ReactionInput {
  std::vector<SpeciesQuantity> have;   // reagents, each at most once
  std::optional<SpeciesQuantity> got;  // a product's obtained quantity
};

enum class ReactionRole : std::int16_t {
  kGiven,     // a reagent with its quantity given
  kRequired,  // a reagent without one: the amount the limiting reagent consumes with it
  kProduct,   // its theoretical yield
};

// One line of the notebook's table. Every number carries its uncertainty,
// propagated to first order from the atomic weights (and the electron's
// mass) and the given quantities, each a single input however many species
// share it (chem/propagation.h).
struct ReactionRow {
  std::int16_t species = 0;
  std::int64_t coefficient = 0;
  ReactionRole role = ReactionRole::kGiven;
  Measured molarMass;    // g/mol
  Measured amount;       // mol
  Measured mass;         // g
  Measured equivalents;  // amount / the limiting reagent's amount; exactly 1 for it
};

struct ObtainedYield {
  std::int16_t species = 0;
  Measured amount;   // mol
  Measured mass;     // g
  Measured percent;  // of the theoretical yield, in %
};

struct ReactionTable {
  std::vector<ReactionRow> rows;  // in the order of the equation's species
  std::int16_t limiting = -1;     // the given reagent with the smallest amount / coefficient
  std::optional<ObtainedYield> obtained;
};

enum class ReactionErrorKind : std::int16_t {
  kNone,
  kNoReagentGiven,
  kUnknownSpecies,    // an index outside the equation
  kNotAReagent,       // `species` is a product, given as a reagent
  kNotAProduct,       // `species` is a reagent, given as obtained
  kGivenTwice,        // `species`
  kWrongKind,         // `quantity` of `species` has a unit outside `allowed`
  kMissingPerVolume,  // a volume of `species` without a density or concentration
  kZeroAmount,        // a reagent given as 0: no limiting amount to compare with
};

struct ReactionError {
  ReactionErrorKind kind = ReactionErrorKind::kNone;
  std::int16_t species = -1;
  Quantity quantity;    // kWrongKind: the quantity refused
  UnitKindSet allowed;  // kWrongKind: the kinds its place accepts
};

struct ReactionTableResult {
  ReactionTable table;
  ReactionError error;
  bool ok() const { return error.kind == ReactionErrorKind::kNone; }
};

// The table for a balanced equation (`coefficients` as Balance writes them)
// with masses from `weights`. The limiting reagent is the given one with the
// smallest n / coefficient (the first of equals); the extent n / coefficient
// of it fixes every required reagent's and product's amount. Equivalents are
// n / n(limiting), the notebook convention.
ReactionTableResult MakeReactionTable(const Equation& equation,
                                      std::span<const std::int64_t> coefficients,
                                      const ReactionInput& input, const WeightsTable& weights);

// The index of the species written `text` (exactly, as in Species::text); -1 for none.
std::int16_t FindSpecies(const Equation& equation, std::string_view text);

}  // namespace chem

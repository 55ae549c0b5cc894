// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "chem/weights.h"
#include "cli/args/request.h"
#include "cli/records/schema.h"
#include "cli/tasks/record_maker.h"

namespace cli {

enum ReactionColumn : std::int16_t {
  kReactionEquation,  // formula: as given
  kReactionBalanced,  // formula: with its coefficients
  kReactionLimiting,  // formula: the limiting reagent as the equation writes it
  kReactionError,     // error
  kReactionWeights,   // text: the table's name
  kReactionEntries,   // table: a record per species, for the machine formats
  kReactionReagents,  // table: the reagents' records, for people
  kReactionProducts,  // table: the products' records, for people
  kReactionColumns
};
inline constexpr std::int16_t kReactionEntriesTable = 0;
inline constexpr std::int16_t kReactionReagentsTable = 1;
inline constexpr std::int16_t kReactionProductsTable = 2;
inline constexpr std::int16_t kReactionTables = 3;

// One species' line of the notebook's table. A quantity given keeps its
// user's unit; one computed takes the sensible unit of its kind.
enum ReactionEntryColumn : std::int16_t {
  kEntrySpecies,      // formula
  kEntryRole,         // text: "limiting", "given", "required" or "product"
  kEntryCoefficient,  // count
  kEntryMolarMass,    // uncertain: g/mol
  kEntryAmount,       // uncertain: given, or what the limiting reagent fixes
  kEntryAmountUnit,   // text
  kEntryMass,         // uncertain: likewise; a product's theoretical yield
  kEntryMassUnit,     // text
  kEntryVolume,       // uncertain: as given, for a species given as a volume
  kEntryVolumeUnit,   // text
  kEntryEquivalents,  // uncertain: amount / the limiting reagent's amount
  kEntryObtainedAmount,
  kEntryObtainedAmountUnit,
  kEntryObtainedMass,
  kEntryObtainedMassUnit,
  kEntryYield,  // uncertain: percent of the theoretical yield, with --got
  kEntryError,  // error
  kEntryColumns
};

// People see the balanced equation, the limiting reagent, a table of the
// reagents and one of the products; TSV a line per species led by the
// equation; JSON an entry per equation with its species.
Schema ReactionSchema(const chem::WeightsTable& weights);

std::unique_ptr<RecordMaker> MakeReactionTask(const ReactionRequest& request,
                                              const chem::WeightsTable& weights, Encoding encoding);

}  // namespace cli

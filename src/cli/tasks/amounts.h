// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "chem/weights.h"
#include "cli/args/request.h"
#include "cli/records/schema.h"
#include "cli/tasks/record_maker.h"

namespace cli {

// The columns of one formula's portion. Each quantity is a value with its
// uncertainty and a unit beside it: the unit its user wrote for a quantity
// given, the sensible one of its kind for a quantity computed.
enum AmountsColumn : std::int16_t {
  kAmountsFormula,        // formula: as given
  kAmountsMolarMass,      // uncertain: g/mol
  kAmountsConcentration,  // uncertain: as given, for people
  kAmountsVolume,         // uncertain: as given, for people
  kAmountsPurity,         // uncertain: as given, for people
  kAmountsAmount,         // uncertain: of substance
  kAmountsAmountUnit,     // text
  kAmountsMass,           // uncertain: of the pure substance
  kAmountsMassUnit,       // text
  kAmountsWeighed,        // uncertain: of the material at its purity, what to weigh
  kAmountsWeighedUnit,    // text
  kAmountsError,          // error
  kAmountsWeights,        // text: the table's name
  kAmountsColumns
};

// People see the substance, its molar mass and the quantities, those given
// before those computed; TSV and JSON the formula, the molar mass and the
// amount, mass and mass to weigh, each with its uncertainty and unit.
Schema AmountsSchema(const AmountsRequest& request, const chem::WeightsTable& weights);

std::unique_ptr<RecordMaker> MakeAmountsTask(const AmountsRequest& request,
                                             const chem::WeightsTable& weights);

}  // namespace cli

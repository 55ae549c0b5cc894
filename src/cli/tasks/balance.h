// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chem/equation.h"

#include "cli/args/request.h"
#include "cli/records/schema.h"
#include "cli/tasks/record_maker.h"

namespace cli {

enum BalanceColumn : std::int16_t {
  kBalanceEquation,      // formula: as given
  kBalanceBalanced,      // formula: with its coefficients, as chemists write it
  kBalanceCoefficients,  // text: "2 16 2 2 8 5", in the order of the species
  kBalanceError,         // error
  kBalanceSpecies,       // table
  kBalanceColumns
};
inline constexpr std::int16_t kBalanceSpeciesTable = 0;

enum BalancedSpeciesColumn : std::int16_t {
  kBalancedFormula,      // formula: as the equation writes it
  kBalancedSide,         // text: "reactant" or "product"
  kBalancedCoefficient,  // count
  kBalancedColumns
};

// The equation `text` read by `reader` and balanced into `coefficients`,
// valid until the reader's next equation; null, with `failure` worded by
// EquationErrorText, when it cannot be read or balanced.
const chem::Equation* ReadBalanced(chem::EquationReader& reader, std::string_view text,
                                   std::vector<std::int64_t>& coefficients, std::string& failure);

// People see each balanced equation on a line of its own; TSV the equation,
// the balanced one, the coefficients and an error; JSON the same with the
// species and their coefficients in place of the list.
Schema BalanceSchema();

std::unique_ptr<RecordMaker> MakeBalanceTask(Encoding encoding);

}  // namespace cli

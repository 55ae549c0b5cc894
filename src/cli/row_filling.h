// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "chem/composition.h"
#include "chem/formula.h"
#include "chem/weights.h"

namespace cli {

// Why the form cannot hold `parsed`, whose rows are whole counts of elements
// and which has no charge: "the form's counts are whole numbers, not 0.95
// (Fe)"; empty when it can.
std::string FormRefusal(const chem::ParsedFormula& parsed);

// Puts a formula's rows into rows 0.. of `table` (symbol, count, atomic mass
// and its uncertainty from `weights`) and returns the last row filled. This
// is the one place where the form's rows are filled from a formula; only a
// formula without a FormRefusal fits. At most chem::kMaxRows rows.
std::int16_t FillRowTable(std::span<const chem::FormulaRow> rows, const chem::WeightsTable& weights,
                          chem::RowTable& table);

}  // namespace cli

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

#include "chem/composition.h"
#include "chem/formula.h"
#include "chem/weights.h"

namespace cli {

// Puts a formula's rows into rows 0.. of `table` (symbol, count, atomic mass
// and its uncertainty from `weights`) and returns the last row filled. This
// is the one place where a formula's symbols are looked up. At most
// chem::kMaxRows rows.
std::int16_t FillRowTable(std::span<const chem::FormulaRow> rows, const chem::WeightsTable& weights,
                          chem::RowTable& table);

}  // namespace cli

#pragma once

#include <cstdint>
#include <span>

#include "chem/composition.h"
#include "chem/formula.h"

namespace cli {

// Puts a formula's rows into rows 0.. of `table` (symbol, count, atomic mass
// and its uncertainty) and returns the last row filled. This is the one place
// where a formula's symbols are looked up. At most chem::kMaxRows rows.
std::int16_t FillRowTable(std::span<const chem::FormulaRow> rows, chem::RowTable& table);

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/row_filling.h"

#include <algorithm>

#include "chem/formula_composition.h"

namespace cli {

// Checks whether a parsed formula fits the form and copies its rows into the form's table.
// FormRefusal must come first and return empty, because FillRowTable does not check again.
std::string FormRefusal(const chem::ParsedFormula& parsed) {
  for (const chem::FormulaRow& row : parsed.rows) {
    if (row.massNumber != 0) {
      return "the form's rows are elements, not nuclides such as " + row.name();
    }
    if (!row.wholeCount()) {
      return "the form's counts are whole numbers, not " + row.countText() + " (" + row.name() +
             ")";
    }
  }
  if (parsed.charge != 0) {
    return "the form holds no charge (" + chem::ChargeText(parsed.charge) + ")";
  }
  return {};
}

std::int16_t FillRowTable(std::span<const chem::FormulaRow> rows, const chem::WeightsTable& weights,
                          chem::RowTable& table) {
  // Stays -1 when there are no rows.
  std::int16_t last = -1;
  for (const chem::FormulaRow& row :
       rows.first(std::min<std::size_t>(rows.size(), chem::kMaxRows))) {
    const auto i = static_cast<std::size_t>(++last);
    table.Symbol[i] = row.symbol;
    // scaledCount is the count times kCountScale, so the division is exact for whole counts and
    // would cut off a fraction.
    table.Count[i] = static_cast<std::int32_t>(row.scaledCount / chem::kCountScale);
    chem::LookupSymbol(weights, row.symbol, table.AtomicMass[i], table.MassUncertainty[i]);
  }
  return last;
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "chem/composition.h"
#include "mainform/display_form.h"

namespace mainform {

// The only place that draws results: percent and atomic mass on each counted
// row's line, the molar mass on TotalLine, each at the formatter's start column.
void DisplayForm::RecomputeResults() {
  const chem::CompositionResult result =
      chem::ComputeComposition(Rows, LastRow, chem::kScreenTargets, DecimalChar);
  Cls();
  if (!result.anyCounted)
    return;
  for (const chem::RowResult& row : result.rows) {
    currentY = RowLine(row.row);
    currentX = row.percent.startColumn;
    Print(row.percent.text);
    currentX = row.mass.startColumn;
    Print(row.mass.text);
  }
  currentX = result.molarMass.startColumn;
  currentY = TotalLine;
  Print(result.molarMass.text);
}

}  // namespace mainform

// SPDX-License-Identifier: MIT
#include <string>

#include "mainform/display_form.h"

namespace mainform {
namespace {

constexpr std::int16_t kDesignedRows = 10;

}  // namespace

// Returns false with no row written when `lastRow`, a zero-based index, does not fit. Rows past
// `lastRow` keep what they held.
bool DisplayForm::FillRows(const chem::RowTable& rows, std::int16_t lastRow) {
  if (lastRow >= chem::kMaxRows) {
    return false;
  }
  if (lastRow > LastRow && cmdMore.caption == "&More") {
    MoreClick();
  }
  // MoreClick leaves LastRow as it was when the screen cannot switch to 43 lines, so the fit is
  // tested again.
  if (lastRow > LastRow) {
    return false;
  }
  for (std::int16_t r = 0; r <= lastRow; ++r) {
    Rows.Symbol[r] = rows.Symbol[r];
    Rows.Count[r] = rows.Count[r];
    Rows.AtomicMass[r] = rows.AtomicMass[r];
    Rows.MassUncertainty[r] = rows.MassUncertainty[r];
    txtElement[r].SetText(rows.Symbol[r]);
    txtNumber[r].SetText(std::to_string(rows.Count[r]));
  }
  refusedRow_ = -1;
  RecomputeResults();
  // Row 0 takes the focus when no element field up to LastRow is empty.
  std::int16_t focusRow = 0;
  for (std::int16_t r = 0; r <= LastRow; ++r) {
    if (txtElement[r].Text().empty()) {
      focusRow = r;
      break;
    }
  }
  SetFocus(txtElement[focusRow]);
  return true;
}

void DisplayForm::FillRowsOnLoad(const chem::RowTable& rows, std::int16_t lastRow) {
  rowsOnLoad_ = rows;
  lastRowOnLoad_ = lastRow;
}

// 10 rows still get the short screen's line count, 11 the tall one's.
std::int16_t DisplayForm::LinesForRows(std::int16_t rowCount) {
  return tk::TerminalLinesFor(rowCount > kDesignedRows ? tk::kTallTextLines : tk::kShortTextLines);
}

}  // namespace mainform

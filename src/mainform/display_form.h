// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chem/composition.h"
#include "chem/weights.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace printer {
class PendingDocument;
class Printer;
}  // namespace printer

namespace mainform {

// The main window frmDisplay with the state that its handlers share: the row
// table, the layout scalars and the field marker (the form's tag text).
// Symbols are looked up in `weights`; a table other than the built-in one is
// named in the title line and in the About box.
class DisplayForm : public tk::Form {
 public:
  DisplayForm(tk::Application& app, printer::Printer& printer,
              const chem::WeightsTable& weights = chem::ClassicWeights());

  // Shared state of the form's handlers.
  chem::RowTable Rows;
  std::int16_t LastRow = 9;     // 9 in the 25-line layout, 29 in the 43-line layout
  std::int16_t TotalLine = 22;  // line of "Molar Mass:": 22 or 39
  std::int16_t SelectAllOnFocus =
      0;  // -1: a field gaining focus selects all; 0: caret after its first character
  std::string FocusText;   // text of the focused field when it gained focus
  char DecimalChar = '.';  // the locale's decimal separator

  tk::ControlArray<tk::TextBox>& txtNumber;
  tk::Label& lblHeading;
  tk::ControlArray<tk::TextBox>& txtElement;
  tk::CommandButton& cmdClear;
  tk::CommandButton& cmdExit;
  tk::Label& lblTotalMass;
  tk::CommandButton& cmdMore;
  tk::CommandButton& cmdPrint;
  tk::CommandButton& cmdAbout;

  void ResetRows();
  void RecomputeResults();
  void RestoreFieldFocus();
  // The field marker: m = row for txtElement(row), NOT row for txtNumber(row).
  std::int16_t ReadFieldMarker() const;
  void WriteFieldMarker(std::int16_t marker);
  void FocusFieldOfMarker(std::int16_t marker);
  // Line of the form on which row `row` stands in the current layout.
  std::int16_t RowLine(std::int16_t row) const;

  // Fills rows 0..lastRow of a loaded form from rows 0..lastRow of `rows`
  // (symbol, count, atomic mass and uncertainty), with the field texts that
  // typed entries leave ("H  " and "2"); later rows keep what they hold. Then
  // draws the results and puts the focus into the first empty element field,
  // or into txtElement(0) when every row is filled, as after Clear. More rows
  // than the 25-line layout shows switch to the 43-line layout through the
  // More button's own handling; the caller makes sure that the terminal has
  // LinesForRows() lines. False, with nothing filled, when the rows do not fit.
  bool FillRows(const chem::RowTable& rows, std::int16_t lastRow);
  // FillRows at the end of the load sequence.
  void FillRowsOnLoad(const chem::RowTable& rows, std::int16_t lastRow);
  // Terminal lines that `rowCount` rows need, as the size notice counts
  // them: 24 for the 25-line layout, 43 for the 43-line layout.
  static std::int16_t LinesForRows(std::int16_t rowCount);

 private:
  void CreateControls();
  void CreateRowFields();
  void CreateButtons();
  void WireHandlers();
  void Load_();
  void DrawHelpPanel();

  void PrepareFocusedField(tk::TextBox& field, std::int16_t fieldLength, std::int16_t marker);
  void ElementGotFocus(std::int16_t row);
  void ElementKeyPress(std::int16_t row, std::int16_t& keyAscii);
  void ElementKeyUp(std::int16_t row, std::int16_t keyCode, std::int16_t shift);
  void ElementLostFocus(std::int16_t row);
  void RefuseSymbol(std::int16_t row, const std::string& shownSymbol, bool carried);
  void StoreSymbol(std::int16_t row, const std::string& symbol, double mass, float uncertainty);

  void NumberGotFocus(std::int16_t row);
  void NumberKeyPress(std::int16_t row, std::int16_t& keyAscii);
  void NumberKeyUp(std::int16_t row, std::int16_t& keyCode, std::int16_t shift);
  void NumberLostFocus(std::int16_t row);
  std::int32_t ConvertCount(std::int16_t row);

  void MoreClick();
  void SwitchTo43Lines(std::int16_t marker);
  void SwitchTo25Lines(std::int16_t marker);
  void PlaceButtons(std::int16_t printTop);
  void TerminalResized();
  void UpdateLessHint();
  void ClearClick();
  void ExitClick();
  void AboutClick();
  void PrintClick();
  // Waits for the ended document while the form keeps answering; false
  // when it failed or was cancelled (the message is shown then) or the
  // program is ending.
  bool AwaitPrint(printer::PendingDocument& pending);

  std::int16_t NextRow(std::int16_t row) const { return (row + 1) % (LastRow + 1); }
  std::int16_t PreviousRow(std::int16_t row) const { return row == 0 ? LastRow : row - 1; }

  printer::Printer& printer_;
  const chem::WeightsTable& weights_;
  // The row whose symbol was refused while its field keeps the focus, and the
  // symbol the row held before: the drawn results still show that symbol
  // although the row table holds three blanks. -1 when no refusal is pending.
  std::int16_t refusedRow_ = -1;
  std::string refusedSymbol_;
  // The row whose element field carried a digit into its number field, and
  // the number field's text before: a refusal of the symbol gives it back, so
  // that the field does not show a count the row does not hold.
  std::int16_t carriedRow_ = -1;
  std::string numberTextBeforeCarry_;
  // Likewise the row whose element field got a letter typed into the number
  // field above it: a too-large count there gives the element field its text back.
  std::int16_t carriedLetterRow_ = -1;
  std::string elementTextBeforeCarry_;
  // Rows for FillRows once the form has loaded.
  std::optional<chem::RowTable> rowsOnLoad_;
  std::int16_t lastRowOnLoad_ = -1;
};

}  // namespace mainform

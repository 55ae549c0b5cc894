// SPDX-License-Identifier: MIT
#include <string>

#include "mainform/display_form.h"
#include "mainform/display_layout.h"

namespace mainform {

using namespace layout;

// Switches between the 25-line and the 43-line layout, in the direction the
// button's caption names, and gives the focus back to the marked field.
void DisplayForm::MoreClick() {
  Hide();
  refusedRow_ = -1;
  const std::int16_t marker = ReadFieldMarker();
  if (cmdMore.caption == "&More") {
    SwitchTo43Lines(marker);
  } else {
    SwitchTo25Lines(marker);
  }
}

void DisplayForm::SwitchTo43Lines(std::int16_t marker) {
  if (!App().SetTextScreen(kScreenColumns, kScreenLinesOf43)) {
    App().SetTextScreen(kScreenColumns, kScreenLinesOf25);
    cmdMore.visible = false;
    Show();
    SetFocus(txtElement[0]);
    App().MsgBox("Your computer does not support 43 lines on the screen.", "More Button");
    return;
  }
  cmdMore.caption = "&Less";
  // Row 0 is the template that loaded rows copy: make it an empty row first.
  const std::string element0 = txtElement[0].Text();
  txtElement[0].SetText("");
  txtElement[0].SetBackground(kElementField);
  const std::string number0 = txtNumber[0].Text();
  txtNumber[0].SetText("1");
  txtNumber[0].SetBackground(kNumberField);
  for (std::int16_t r = 1; r < kRowsOf25Lines; ++r) {
    txtElement[r].top = LineIn43(r);
    txtNumber[r].top = LineIn43(r);
  }
  for (std::int16_t r = kRowsOf25Lines; r < kRowsOf43Lines; ++r) {
    auto& element = txtElement.Load(r);
    element.top = LineIn43(r);
    element.visible = true;
    auto& number = txtNumber.Load(r);
    number.top = LineIn43(r);
    number.visible = true;
    Rows.Symbol[r] = "   ";
    Rows.Count[r] = 1;
  }
  txtElement[0].SetText(element0);
  txtNumber[0].SetText(number0);
  LastRow = kLastRowOf43Lines;
  TotalLine = kTotalLineOf43Lines;
  PlaceButtons(kPrintTopOf43Lines);
  UpdateLessHint();
  Cls();
  Show();
  FocusFieldOfMarker(marker);
  RecomputeResults();
}

void DisplayForm::SwitchTo25Lines(std::int16_t marker) {
  cmdMore.caption = "&More";
  for (std::int16_t r = kRowsOf25Lines; r < kRowsOf43Lines; ++r) {
    txtElement.Unload(r);
    txtNumber.Unload(r);
  }
  App().SetTextScreen(kScreenColumns, kScreenLinesOf25);
  for (std::int16_t r = 1; r < kRowsOf25Lines; ++r) {
    txtElement[r].top = LineIn25(r);
    txtNumber[r].top = LineIn25(r);
  }
  LastRow = kLastRowOf25Lines;
  TotalLine = kTotalLineOf25Lines;
  PlaceButtons(kPrintTopOf25Lines);
  UpdateLessHint();
  Cls();
  Show();
  if (marker >= kRowsOf25Lines || marker < -kRowsOf25Lines) {
    SetFocus(txtElement[0]);
  } else {
    FocusFieldOfMarker(marker);
  }
  RecomputeResults();
}

// The label on TotalLine and the five buttons, 3 lines apart from `printTop`.
void DisplayForm::PlaceButtons(std::int16_t printTop) {
  lblTotalMass.top = TotalLine;
  tk::CommandButton* const column[] = {&cmdPrint, &cmdMore, &cmdClear, &cmdAbout, &cmdExit};
  std::int16_t line = printTop;
  for (tk::CommandButton* button : column) {
    button->top = line;
    line = static_cast<std::int16_t>(line + kButtonHeight);
  }
}

// A More button removed on a short terminal comes back once the terminal can
// take 43 lines.
void DisplayForm::TerminalResized() {
  if (!cmdMore.visible && App().CanSetTextScreen(kScreenColumns, kScreenLinesOf43))
    cmdMore.visible = true;
  UpdateLessHint();
}

// Less stays at hand on the size notice while the terminal has room for the
// 25-line layout that it switches to.
void DisplayForm::UpdateLessHint() {
  const bool offered = cmdMore.caption == "&Less" && App().TerminalHolds(kScreenLinesOf25);
  cmdMore.noticeHint = offered ? "10 rows" : "";
}

}  // namespace mainform

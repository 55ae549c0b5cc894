#include <string>

#include "mainform/display_form.h"

namespace mainform {
namespace {

constexpr std::int16_t kElementBack = 11;
constexpr std::int16_t kNumberBack = 3;
constexpr std::int16_t kRowsOf43Lines = 30;

std::int16_t LineIn43(std::int16_t row) {
  return row + row / 5 + 2;
}
std::int16_t LineIn25(std::int16_t row) {
  return 2 * row + 2;
}

}  // namespace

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
  if (!App().SetTextScreen(80, 43)) {
    App().SetTextScreen(80, 25);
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
  txtElement[0].backColor = kElementBack;
  const std::string number0 = txtNumber[0].Text();
  txtNumber[0].SetText("1");
  txtNumber[0].backColor = kNumberBack;
  for (std::int16_t r = 1; r <= 9; ++r) {
    txtElement[r].top = LineIn43(r);
    txtNumber[r].top = LineIn43(r);
  }
  for (std::int16_t r = 10; r < kRowsOf43Lines; ++r) {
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
  LastRow = 29;
  TotalLine = 39;
  PlaceButtons(26);
  UpdateLessHint();
  Cls();
  Show();
  FocusFieldOfMarker(marker);
  RecomputeResults();
}

void DisplayForm::SwitchTo25Lines(std::int16_t marker) {
  cmdMore.caption = "&More";
  for (std::int16_t r = 10; r < kRowsOf43Lines; ++r) {
    txtElement.Unload(r);
    txtNumber.Unload(r);
  }
  App().SetTextScreen(80, 25);
  for (std::int16_t r = 1; r <= 9; ++r) {
    txtElement[r].top = LineIn25(r);
    txtNumber[r].top = LineIn25(r);
  }
  LastRow = 9;
  TotalLine = 22;
  PlaceButtons(8);
  UpdateLessHint();
  Cls();
  Show();
  if (marker >= 10 || marker < -10) {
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
    line = static_cast<std::int16_t>(line + 3);
  }
}

// A More button removed on a short terminal comes back once the terminal can
// take 43 lines.
void DisplayForm::TerminalResized() {
  if (!cmdMore.visible && App().CanSetTextScreen(80, 43))
    cmdMore.visible = true;
  UpdateLessHint();
}

// Less stays at hand on the size notice while the terminal has room for the
// 25-line layout that it switches to.
void DisplayForm::UpdateLessHint() {
  const bool offered = cmdMore.caption == "&Less" && App().TerminalHolds(25);
  cmdMore.noticeHint = offered ? "10 rows" : "";
}

}  // namespace mainform

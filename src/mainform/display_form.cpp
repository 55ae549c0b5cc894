// SPDX-License-Identifier: MIT
#include "mainform/display_form.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "chem/count_parser.h"
#include "mainform/display_layout.h"
#include "toolkit/control_layout.h"
#include "toolkit/number_format.h"

namespace mainform {

using namespace layout;

namespace {

// The help panel: print column (1-based) and text of each line, in drawing order.
struct HelpLine {
  std::int16_t printColumn;
  std::string_view text;
};
// Print column 20 is the form's column 19, the left edge of lblTotalMass, and so clear of the
// number fields, which end at column 16.
constexpr std::array<HelpLine, 2> kHelpIntro{{
    {20, "The field changes automatically.  Try entering \"h2o2\";"},
    {25, "notice that you MUST then move to another field."},
}};
constexpr std::array<HelpLine, 6> kHelpKeys{{
    {20, "To move around:"},
    {20, "Enter            next element"},
    {20, "Tab              next field"},
    {20, "Shift-Tab        previous field"},
    {20, "Up/Down-Arrow    up/down one field"},
    {20, "Alt-E            first element"},
}};
constexpr std::array<HelpLine, 9> kHelpAbbreviations{{
    {25, "Abbreviations:"},
    {25, "Me     CH3       Gly    -COCH(H)NH-"},
    {25, "Et     C2H5      Cys    -COCH(CH2SH)NH-"},
    {25, "Bu     C4H9      Side chains of all"},
    {25, "Pn     C5H11     amino acids are in "},
    {25, "Hx     C6H13     neutral form, e.g.,"},
    {25, "cH     C6H11     Asp    -COCH(CH2CO2H)NH-"},
    {25, "Ph     C6H5"},
    {25, "cP     C5H5"},
}};

// "Molar Mass", with any table but the built-in one named after it.
std::string TitleFor(const chem::WeightsTable& weights) {
  std::string title = "Molar Mass";
  // Tables are told apart by id, so a table with another id gets the longer title even if its name
  // reads the same.
  if (weights.id != chem::ClassicWeights().id)
    title += " - " + std::string(weights.name) + " atomic weights";
  return title;
}

}  // namespace

// The control references are bound in the order in which the class declares them, whatever the
// order written here. The form keeps references to the printer and the weights table, so both must
// outlive it.
DisplayForm::DisplayForm(tk::Application& app, printer::Printer& printer,
                         const chem::WeightsTable& weights)
    : tk::Form(app),
      txtNumber(AddArray<tk::TextBox>("txtNumber")),
      lblHeading(Add<tk::Label>("lblHeading")),
      txtElement(AddArray<tk::TextBox>("txtElement")),
      cmdClear(Add<tk::CommandButton>("cmdClear")),
      cmdExit(Add<tk::CommandButton>("cmdExit")),
      lblTotalMass(Add<tk::Label>("lblTotalMass")),
      cmdMore(Add<tk::CommandButton>("cmdMore")),
      cmdPrint(Add<tk::CommandButton>("cmdPrint")),
      cmdAbout(Add<tk::CommandButton>("cmdAbout")),
      printer_(printer),
      weights_(weights) {
  caption = TitleFor(weights);
  // The designed position and size hold only until Load_ maximizes the window. The button column,
  // at columns 65 to 76, already lies beyond this width of 64.
  top = 2;
  left = 14;
  height = 25;
  width = 64;
  frame = tk::FrameStyle::Blank;
  controlBox = true;
  SetBackground(kFormBack);
  foreColor = kFormFore;
  CreateControls();
  WireHandlers();
  // Loading is deferred to this handler, so rows handed to FillRowsOnLoad after construction are
  // still there in time for Load_ to fill them in.
  onLoad = [this] { Load_(); };
}

void DisplayForm::CreateControls() {
  CreateRowFields();
  // Tab index 6 puts the heading directly before the first element field, whose index is 7. Its
  // caption's &E goes with the help panel's "Alt-E  first element", so keep the two indexes
  // adjacent.
  tk::ApplyLayout(lblHeading, {.top = 1,
                               .left = 0,
                               .height = 1,
                               .width = 48,
                               .tabIndex = 6,
                               .back = kFormBack,
                               .foreColor = kFormFore});
  lblHeading.caption = "&Element Number       Percent         Atomic Mass";
  tk::ApplyLayout(lblTotalMass, {.top = kTotalLineOf25Lines,
                                 .left = 19,
                                 .height = 1,
                                 .width = 11,
                                 .tabIndex = 5,
                                 .back = kFormBack,
                                 .foreColor = kFormFore});
  lblTotalMass.caption = "Molar Mass:";
  CreateButtons();
}

// Rows 0 to 9 as designed, in the 25-line layout.
void DisplayForm::CreateRowFields() {
  for (std::int16_t i = 0; i < kRowsOf25Lines; ++i) {
    // Each row takes two tab indexes, element first: row 3 gets 7 + 2 * 3 = 13 for its symbol and
    // 14 for its count. Tab thus goes symbol, count, next row, although the number field is set up
    // first here.
    const auto elementTab = static_cast<std::int16_t>(kFirstFieldTabIndex + 2 * i);
    // Element 0 comes with the control array; the others have to be loaded before they can be
    // indexed.
    auto& number = i == 0 ? txtNumber[0] : txtNumber.Load(i);
    tk::ApplyLayout(number, {.top = LineIn25(i),
                             .left = kNumberLeft,
                             .height = 1,
                             .width = kNumberWidth,
                             .tabIndex = static_cast<std::int16_t>(elementTab + 1),
                             .back = kNumberField,
                             .foreColor = kFieldFore});
    number.visible = true;
    auto& element = i == 0 ? txtElement[0] : txtElement.Load(i);
    tk::ApplyLayout(element, {.top = LineIn25(i),
                              .left = kElementLeft,
                              .height = 1,
                              .width = kElementWidth,
                              .tabIndex = elementTab,
                              .back = kElementField,
                              .foreColor = kFieldFore});
    element.visible = true;
  }
}

void DisplayForm::CreateButtons() {
  struct Button {
    tk::CommandButton& button;
    std::int16_t top;
    std::int16_t tabIndex;
    const char* caption;
  };
  // The table's order is not the screen's. The tops 8, 11, 14, 17 and 20 are one button height of
  // 3 apart, so the buttons touch without overlapping, and tab indexes 0 to 4 follow them from
  // Print down to Exit.
  const Button buttons[] = {{cmdClear, 14, 2, "&Clear"},
                            {cmdExit, 20, 4, "E&xit"},
                            {cmdMore, 11, 1, "&More"},
                            {cmdPrint, 8, 0, "&Print"},
                            {cmdAbout, 17, 3, "&About..."}};
  for (const auto& b : buttons) {
    tk::ApplyLayout(b.button, {.top = b.top,
                               .left = kButtonLeft,
                               .height = kButtonHeight,
                               .width = kButtonWidth,
                               .tabIndex = b.tabIndex,
                               .back = kFormBack,
                               .foreColor = kFormFore});
    b.button.caption = b.caption;
  }
  cmdExit.noticeHint = "exit";
  cmdExit.noticeAboveModal = true;
}

void DisplayForm::WireHandlers() {
  // The handlers capture this form by pointer, so it must stay at its address while the controls
  // can call them. The key arguments are references because a handler swallows a key by setting it
  // to 0, as ElementKeyPress does.
  txtElement.onGotFocus = [this](std::int16_t row) { ElementGotFocus(row); };
  txtElement.onKeyPress = [this](std::int16_t row, std::int16_t& key) {
    ElementKeyPress(row, key);
  };
  txtElement.onKeyUp = [this](std::int16_t row, std::int16_t& key, std::int16_t shift) {
    ElementKeyUp(row, key, shift);
  };
  txtElement.onLostFocus = [this](std::int16_t row) { ElementLostFocus(row); };
  txtNumber.onGotFocus = [this](std::int16_t row) { NumberGotFocus(row); };
  txtNumber.onKeyPress = [this](std::int16_t row, std::int16_t& key) { NumberKeyPress(row, key); };
  txtNumber.onKeyUp = [this](std::int16_t row, std::int16_t& key, std::int16_t shift) {
    NumberKeyUp(row, key, shift);
  };
  txtNumber.onLostFocus = [this](std::int16_t row) { NumberLostFocus(row); };
  cmdMore.onClick = [this] { MoreClick(); };
  cmdClear.onClick = [this] { ClearClick(); };
  cmdExit.onClick = [this] { ExitClick(); };
  cmdAbout.onClick = [this] { AboutClick(); };
  cmdPrint.onClick = [this] { PrintClick(); };
  onTerminalResize = [this] { TerminalResized(); };
}

// Starts in the 25-line layout, changes to the larger one if the screen allows, and fills prepared
// rows last. LastRow must be set before ResetRows, which takes from it both the rows to clear and
// whether to draw the help panel.
void DisplayForm::Load_() {
  DecimalChar = tk::LocaleDecimalSeparator();
  App().SetFrameBackColor(kTitleLine.color, kTitleLine.fallback);
  App().SetFillChar(U' ');
  windowState = tk::WindowState::Maximized;
  TotalLine = kTotalLineOf25Lines;
  LastRow = kLastRowOf25Lines;
  ResetRows();
  // A screen of 43 lines or more goes through the More button's own handler, so start-up and a
  // click share one way of switching.
  if (App().ScreenLines() > kMostLinesFor25)
    MoreClick();
  Show();
  SetFocus(txtElement[0]);
  // The rows are used once and then dropped, so a second load would start with empty rows instead
  // of filling them in again.
  if (rowsOnLoad_) {
    FillRows(*rowsOnLoad_, lastRowOnLoad_);
    rowsOnLoad_.reset();
  }
}

void DisplayForm::ResetRows() {
  // Without this, leaving the refused row's field after a reset would look like the aftermath of a
  // refusal, because the stored symbol is blank then too, and the old symbol could come back.
  refusedRow_ = -1;
  if (LastRow == kLastRowOf25Lines)
    DrawHelpPanel();
  // Resets the rows of the current layout only. Fields and table must agree: the text "1" stands
  // for the count 1, and three blanks mark a row without a symbol, whose atomic mass is not read
  // and can stay as it is.
  for (std::int16_t r = 0; r <= LastRow; ++r) {
    txtElement[r].SetText("");
    txtNumber[r].SetText("1");
    Rows.Symbol[r] = "   ";
    Rows.Count[r] = 1;
  }
}

// Drawn where the results go; the surface is clear (or new) whenever this runs.
void DisplayForm::DrawHelpPanel() {
  auto drawLines = [this](const auto& lines) {
    for (const auto& line : lines) {
      PrintTab(line.printColumn);
      Print(line.text);
      EndLine();
    }
  };
  currentY = 2;
  drawLines(kHelpIntro);
  currentY = 5;
  drawLines(kHelpKeys);
  // An extra line end separates the key list from the abbreviations.
  EndLine();
  drawLines(kHelpAbbreviations);
}

// The gains-focus handling of both field kinds: highlight; select the whole
// field (`fieldLength` characters), or, right after a quick-entry key carried
// a character in, put the caret after it; then record marker and text.
void DisplayForm::PrepareFocusedField(tk::TextBox& field, std::int16_t fieldLength,
                                      std::int16_t marker) {
  field.SetBackground(kFocusedField);
  // The flag is used as a number. With -1 the selection starts at 0 and has length -3 * -1 = 3 for
  // a symbol; with 0 the caret goes to position 1 with nothing selected. A digit typed in an
  // element field thus lands in the number field with the caret behind it, and the next digit does
  // not replace it.
  field.SetSelStart(static_cast<std::int16_t>(SelectAllOnFocus + 1));
  field.SetSelLength(static_cast<std::int16_t>(-fieldLength * SelectAllOnFocus));
  // The caret placement holds for one focus change only; a handler that wants it again must set
  // the flag to 0 again.
  SelectAllOnFocus = -1;
  WriteFieldMarker(marker);
  // Esc in an element field puts this text back, so it has to be taken before the user edits the
  // field.
  FocusText = field.Text();
}

std::int16_t DisplayForm::ReadFieldMarker() const {
  // The marker is kept as text in the form's tag. A value outside 16 bits, such as 40000, reads as
  // 0, the marker of the first element field, instead of being cut to some other row.
  const chem::CountReading reading = chem::ParseCount(tag);
  const bool fits = !reading.tooLarge && reading.value >= INT16_MIN && reading.value <= INT16_MAX;
  return fits ? static_cast<std::int16_t>(reading.value) : 0;
}

void DisplayForm::WriteFieldMarker(std::int16_t marker) {
  std::string text = std::to_string(marker);
  // A non-negative number gets a blank where the minus sign would stand: 3 becomes " 3", while -4
  // stays "-4".
  if (marker >= 0)
    text.insert(text.begin(), ' ');
  tag = std::move(text);
}

// A marker that names no existing field (never produced by the handlers)
// falls back to the first element field rather than failing.
void DisplayForm::FocusFieldOfMarker(std::int16_t marker) {
  // The sign tells the two field kinds apart. Number rows use the bitwise complement because plain
  // negation would give row 0 the same marker in both: element row 0 is 0, number row 0 is -1.
  if (marker >= 0 && txtElement.Exists(marker)) {
    SetFocus(txtElement[marker]);
  } else if (marker < 0 && txtNumber.Exists(static_cast<std::int16_t>(~marker))) {
    // The complement is its own inverse, so marker -4 leads back to number row 3.
    SetFocus(txtNumber[static_cast<std::int16_t>(~marker)]);
  } else {
    SetFocus(txtElement[0]);
  }
}

void DisplayForm::RestoreFieldFocus() {
  FocusFieldOfMarker(ReadFieldMarker());
}

std::int16_t DisplayForm::RowLine(std::int16_t row) const {
  return LastRow == kLastRowOf43Lines ? LineIn43(row) : LineIn25(row);
}

}  // namespace mainform

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

// Interior origin of the form on the screen. The frame is one cell up and left of it, at (2, 10),
// and the tests give frame positions as plain numbers.
constexpr std::int16_t kTop = DemoForm::kScreenTop;
constexpr std::int16_t kLeft = DemoForm::kScreenLeft;

// Each string stands for one screen cell. The line drawing characters take several bytes in UTF-8,
// so a plain char could not hold them.
struct FrameCase {
  FrameStyle style;
  const char* topLeft;
  const char* horizontal;
  const char* vertical;
  const char* bottomRight;
};

constexpr FrameCase kFrameCases[] = {
    {FrameStyle::Single, "┌", "─", "│", "┘"},
    {FrameStyle::Double, "╔", "═", "║", "╝"},
    {FrameStyle::Blank, " ", " ", " ", " "},
};

TEST(Painter, FrameStylesDrawTheirBorders) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.topLeft);
    Harness h;
    h.form.frame = c.style;
    // The control menu box would cover columns 11 to 13 of the top line, and the check at column
    // 11 needs the bare border there.
    h.form.controlBox = false;
    h.app.Start(h.form);
    EXPECT_EQ(h.screen.TextAt(2, 10, 1), c.topLeft);
    EXPECT_EQ(h.screen.TextAt(2, 11, 1), c.horizontal);
    EXPECT_EQ(h.screen.TextAt(8, 10, 1), c.vertical);
    EXPECT_EQ(h.screen.TextAt(8, 59, 1), c.vertical);
    EXPECT_EQ(h.screen.TextAt(17, 59, 1), c.bottomRight);
    EXPECT_EQ(h.screen.TextAt(17, 30, 1), c.horizontal);
  }
}

TEST(Painter, TitleLineCentresCaptionAndShowsControlMenuBox) {
  Harness h;
  h.app.Start(h.form);
  // width 50 at column 10; " Demo " is 6 wide.
  EXPECT_EQ(h.screen.TextAt(2, 32, 6), " Demo ");
  EXPECT_EQ(h.screen.TextAt(2, 11, 3), "[-]");
  h.form.controlBox = false;
  // Changing a field of the form does not paint by itself. A key press gives the loop an event to
  // handle, and the screen is presented after it; other tests here use Up the same way.
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(2, 11, 3), "───");
}

TEST(Painter, UncoveredScreenShowsTheFillCharacter) {
  Harness h;
  h.app.Start(h.form);
  EXPECT_EQ(h.screen.TextAt(0, 0, 2), "░░");
  EXPECT_EQ(h.screen.CellAt(24, 79).fg, 7);
  EXPECT_EQ(h.screen.CellAt(24, 79).bg, 0);
  h.app.SetFillChar(U' ');
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(0, 0, 2), "  ");
  // The fill character affects only cells that no form covers, so the frame is unchanged.
  EXPECT_EQ(h.screen.TextAt(2, 10, 1), "┌");
}

TEST(Painter, LabelHidesAmpersandAndMarksAccessLetter) {
  Harness h;
  h.app.Start(h.form);
  EXPECT_EQ(h.screen.TextAt(kTop + 3, kLeft + 1, 7), "Count: ");
  // The ampersand takes no cell: "C" is at interior column 1 and the access letter "o" at column
  // 2.
  EXPECT_EQ(h.screen.CellAt(kTop + 3, kLeft + 2).attrs & kAttrUnderline, kAttrUnderline);
  EXPECT_EQ(h.screen.CellAt(kTop + 3, kLeft + 1).attrs & kAttrUnderline, 0);
  EXPECT_EQ(h.screen.CellAt(kTop + 3, kLeft + 1).bg, 7);
  EXPECT_EQ(h.screen.CellAt(kTop + 3, kLeft + 1).fg, 0);
}

TEST(Painter, LabelIsClippedToItsWidthAndWrapsWhenTaller) {
  Harness h;
  h.form.lblCount.caption = "Counted things";
  auto& note = h.form.Add<Label>("lblNote");
  note.top = 10;
  note.left = 1;
  // Two lines of 9 cells: "one two" takes 7, and adding " three" would make 13, so the last word
  // moves to the second line. The checks read 10 cells and so include the one just past the label.
  note.height = 2;
  note.width = 9;
  note.caption = "one two three";
  h.app.Start(h.form);
  EXPECT_EQ(h.screen.TextAt(kTop + 3, kLeft + 1, 8), "Counted ");
  EXPECT_EQ(h.screen.TextAt(kTop + 10, kLeft + 1, 10), "one two   ");
  EXPECT_EQ(h.screen.TextAt(kTop + 11, kLeft + 1, 10), "three     ");
}

TEST(Painter, TextFieldShowsTextSelectionAndCaret) {
  Harness h;
  h.StartInName();
  h.form.txtName.SetText("hello");
  h.form.txtName.SetSelStart(1);
  // Start 1 and length 2 select "el", which fills the field's second and third cells. The caret
  // goes to 1 + 2 = 3.
  h.form.txtName.SetSelLength(2);
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(kTop + 1, kLeft + 8, 10), "hello     ");
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 8).bg, 11);
  // The field is 10 cells wide, from column 8 to 17 of the interior. Its colour reaches the last
  // of them, blanks included, and the next cell shows the form's colour again.
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 17).bg, 11);
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 18).bg, 7);
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 8).attrs & kAttrReverse, 0);
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 9).attrs & kAttrReverse, kAttrReverse);
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 10).attrs & kAttrReverse, kAttrReverse);
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 11).attrs & kAttrReverse, 0);
  const CursorState cursor = h.screen.Cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.line, kTop + 1);
  EXPECT_EQ(cursor.column, kLeft + 8 + 3);
}

TEST(Painter, SelectionAndCaretOnlyWhileFocused) {
  Harness h;
  // Moving the focus in onLoad takes effect before the first paint, so Start already draws the
  // form with cmdGo focused.
  h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdGo); };
  h.form.txtName.SetText("hello");
  h.form.txtName.SetSelLength(5);
  h.app.Start(h.form);
  EXPECT_EQ(h.screen.CellAt(kTop + 1, kLeft + 8).attrs & kAttrReverse, 0);
  EXPECT_FALSE(h.screen.Cursor().visible);
}

TEST(Painter, LongTextScrollsSoTheCaretStaysVisible) {
  Harness h;
  h.StartInName();
  h.screen.Type("abcdefghijklmno");  // 15 characters into a field 10 wide
  h.Run();
  // The caret stands after the 15th character and needs a cell of its own, so the view starts at
  // 15 - 9 = 6, the letter "g". Nine letters and the caret's blank fill the field.
  EXPECT_EQ(h.screen.TextAt(kTop + 1, kLeft + 8, 10), "ghijklmno ");
  EXPECT_EQ(h.screen.Cursor().column, kLeft + 8 + 9);
  h.screen.Press(Key::Home);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(kTop + 1, kLeft + 8, 10), "abcdefghij");
  EXPECT_EQ(h.screen.Cursor().column, kLeft + 8);
}

TEST(Painter, ButtonCentresCaptionAndMarksFocus) {
  Harness h;
  h.StartInName();
  // cmdGo: interior (6, 2), 3 x 12 -> screen lines 9..11, columns 13..24.
  EXPECT_EQ(h.screen.TextAt(kTop + 6, kLeft + 2, 12), "┌──────────┐");
  EXPECT_EQ(h.screen.TextAt(kTop + 7, kLeft + 2, 12), "│    Go    │");
  EXPECT_EQ(h.screen.TextAt(kTop + 8, kLeft + 2, 12), "└──────────┘");
  // "Go" is centred in the 10 cells inside the border, (10 - 2) / 2 = 4 cells in, which puts the
  // "G" at interior column 3 + 4 = 7.
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 7).attrs & kAttrUnderline, kAttrUnderline);
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 7).attrs & kAttrBold, 0);
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 3).bg, 7);
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 7).fg, 0);
  // Focus changes the border to double lines and adds markers and bold text, but the caption
  // itself stays in the same cells.
  h.form.SetFocus(h.form.cmdGo);
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(kTop + 6, kLeft + 2, 12), "╔══════════╗");
  EXPECT_EQ(h.screen.TextAt(kTop + 7, kLeft + 2, 12), "║  > Go <  ║");
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 7).attrs & kAttrBold, kAttrBold);
  EXPECT_EQ(h.screen.TextAt(kTop + 7, kLeft + 16, 12), "│   Quit   │");
}

// The markers stand a blank away from the caption where the 10 cells inside
// the border leave room, close to it where they do not, and only a caption
// that fills the inside goes without them.
TEST(Painter, FocusedButtonMarkersFitTheCaption) {
  struct Case {
    const char* caption;
    const char* shown;
  };
  // Spaced markers need 4 cells besides the caption and close ones 2. Cancel takes 6 + 4 = 10 and
  // just fits; About... would take 12, so its markers move close, 8 + 2 = 10. Configure would need
  // 11 even then and goes without. An odd cell left over goes to the right, as with Print.
  constexpr Case kCases[] = {
      {"&Print", "║> Print < ║"},     {"E&xit", "║ > Exit < ║"},
      {"Ca&ncel", "║> Cancel <║"},    {"&About...", "║>About...<║"},
      {"&Configure", "║Configure ║"}, {"&Properties", "║Properties║"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    Harness h;
    h.form.cmdGo.caption = c.caption;
    h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdGo); };
    h.app.Start(h.form);
    EXPECT_EQ(h.screen.TextAt(kTop + 7, kLeft + 2, 12), c.shown);
  }
}

TEST(Painter, ButtonPicksReadableTextColour) {
  Harness h;
  h.form.cmdGo.backColor = 1;
  h.app.Start(h.form);
  // The text colour follows from the button's background: 15 on colour 1 here, but 0 on colour 7
  // in the test of the default button.
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 7).fg, 15);
  EXPECT_EQ(h.screen.CellAt(kTop + 7, kLeft + 7).bg, 1);
}

TEST(Painter, HiddenControlsAreNotDrawn) {
  Harness h;
  h.form.cmdQuit.visible = false;
  h.app.Start(h.form);
  // The twelve cells of the button's middle line show the blank interior of the form, with no
  // border left behind.
  EXPECT_EQ(h.screen.TextAt(kTop + 7, kLeft + 16, 12), std::string(12, ' '));
}

TEST(Painter, ActiveFormWithControlBoxUsesFrameBackColour) {
  Harness h;
  h.app.SetFrameBackColor(5);
  h.app.Start(h.form);
  // Column 40 is on the title line, right of the caption, which ends at column 37. It therefore
  // shows the plain frame colours.
  EXPECT_EQ(h.screen.CellAt(2, 40).bg, 5);
  EXPECT_EQ(h.screen.CellAt(2, 40).fg, 15);
  EXPECT_EQ(h.screen.CellAt(9, 10).bg, 5);

  Form dialog(h.app);
  dialog.controlBox = false;
  dialog.top = 5;
  dialog.left = 30;
  dialog.height = 6;
  dialog.width = 20;
  dialog.backColor = 14;
  dialog.foreColor = 1;
  // Show makes the dialog the active form, so the main form loses the highlighted frame although
  // it keeps its control box.
  dialog.Show();
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.CellAt(2, 40).bg, 7) << "inactive: the form's own colours";
  EXPECT_EQ(h.screen.CellAt(2, 40).fg, 0);
  EXPECT_EQ(h.screen.CellAt(5, 35).bg, 14) << "active without control box: its own colours";
  EXPECT_EQ(h.screen.CellAt(5, 35).fg, 1);
}

// Each cell carries the fallback of whatever gave it its colours: the
// highlighted frame the application's, the interior, the surface and an
// inactive frame the form's, a control every cell it paints.
TEST(Painter, CellsCarryTheFallbackOfWhatPaintedThem) {
  // The four values all differ, so a cell painted with the wrong source's fallback cannot match by
  // chance. Members left out of an initializer keep their defaults.
  constexpr ColorFallback kFrame{.monochrome = kAttrReverse};
  constexpr ColorFallback kForm{.eightColors = kAttrBold};
  constexpr ColorFallback kField{.eightColors = kAttrReverse, .monochrome = kAttrUnderline};
  constexpr ColorFallback kButton{.monochrome = kAttrBold};
  Harness h;
  h.app.SetFrameBackColor(5, kFrame);
  h.form.fallback = kForm;
  // Sets colour and fallback in one call, while the button below gets a fallback alone and keeps
  // its colour.
  h.form.txtCount.SetBackground({3, kField});
  h.form.cmdGo.fallback = kButton;
  h.form.onLoad = [&] {
    h.form.txtCount.SetText("42");
    h.form.currentY = 11;
    h.form.Print("drawn");
  };
  h.app.Start(h.form);
  struct Case {
    const char* what;
    std::int16_t line;
    std::int16_t column;
    ColorFallback expected;
  };
  // The interior point (12, 40) is clear of controls and printed text. The blank field cell is at
  // offset 5, past "42", and shows that a control marks its empty cells as well.
  const Case cases[] = {
      {"title line", 2, 40, kFrame},
      {"left border", 9, 10, kFrame},
      {"interior", 12, 40, kForm},
      {"surface text", kTop + 11, kLeft, kForm},
      {"field text", kTop + 3, kLeft + 8, kField},
      {"field blank", kTop + 3, kLeft + 13, kField},
      {"button border", kTop + 6, kLeft + 2, kButton},
      {"button caption", kTop + 7, kLeft + 7, kButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(h.screen.CellAt(c.line, c.column).fallback, c.expected);
  }
  EXPECT_EQ(h.screen.TextAt(kTop + 3, kLeft + 8, 2), "42");
  EXPECT_EQ(h.screen.TextAt(kTop + 11, kLeft, 5), "drawn");

  Form dialog(h.app);
  dialog.controlBox = false;
  dialog.top = 20;
  dialog.height = 3;
  dialog.Show();
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.CellAt(2, 40).fallback, kForm) << "inactive: the form's own fallback";
}

TEST(Painter, FrameBackColourDefaultsToBlack) {
  Harness h;
  h.app.Start(h.form);
  EXPECT_EQ(h.screen.CellAt(2, 40).bg, 0);
  EXPECT_EQ(h.screen.CellAt(2, 40).fg, 15);
}

}  // namespace
}  // namespace tk::testing

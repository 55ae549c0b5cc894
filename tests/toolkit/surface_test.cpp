// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

// Surface coordinates start at the form's interior, so this pair is added to a surface line and
// column to find the same cell in the screen frame.
constexpr std::int16_t kTop = DemoForm::kScreenTop;
constexpr std::int16_t kLeft = DemoForm::kScreenLeft;

// startX and expectedX are zero-based drawing columns, while column is the one-based argument
// given to PrintTab. That is why column 20 ends at x 19.
struct TabCase {
  std::int16_t startX;
  std::int16_t column;
  std::int16_t expectedX;
  std::int16_t expectedY;
};

constexpr TabCase kTabCases[] = {
    {0, 20, 19, 4},   // blanks over columns 0..18
    {5, 20, 19, 4},   // from the middle of the line
    {19, 20, 19, 4},  // already there: nothing written
    {25, 20, 19, 5},  // past it: the line is ended first
    {0, 1, 0, 4},     // print column 1 is drawing column 0
    {0, 0, 0, 4},     // below 1 counts as 1
};

TEST(Surface, PrintTabAdvancesToOneBasedColumn) {
  for (const TabCase& c : kTabCases) {
    SCOPED_TRACE(std::to_string(c.startX) + " to " + std::to_string(c.column));
    Harness h;
    h.app.Start(h.form);
    h.form.currentY = 4;
    // The fill puts an x in columns 0 to 29, so a blank written by PrintTab differs from a cell it
    // left alone. It also moves currentX, which is why the start column is set afterwards.
    h.form.Print(std::string(30, 'x'));
    h.form.currentX = c.startX;
    h.form.PrintTab(c.column);
    EXPECT_EQ(h.form.currentX, c.expectedX);
    EXPECT_EQ(h.form.currentY, c.expectedY);
    const bool sameLine = c.expectedY == 4;
    for (std::int16_t column = 0; column < 30; ++column) {
      const bool blanked = sameLine && column >= c.startX && column < c.expectedX;
      EXPECT_EQ(h.form.SurfaceAt(4, column), blanked ? U' ' : U'x') << column;
    }
  }
}

TEST(Surface, PrintWritesAtDrawingPositionWithoutEndingTheLine) {
  Harness h;
  h.app.Start(h.form);
  h.form.currentY = 9;
  h.form.currentX = 20;
  h.form.Print("12.011");
  // The first text fills columns 20 to 25, so moving to 30 leaves 26 to 29 unwritten. They show up
  // as the four spaces in the 13 characters read back below.
  h.form.currentX = 30;
  h.form.Print("(1)");
  EXPECT_EQ(h.form.currentY, 9);
  EXPECT_EQ(h.form.currentX, 33);
  h.form.EndLine();
  EXPECT_EQ(h.form.currentY, 10);
  EXPECT_EQ(h.form.currentX, 0);
  h.form.Print("next");
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(kTop + 9, kLeft + 20, 13), "12.011    (1)");
  EXPECT_EQ(h.screen.TextAt(kTop + 10, kLeft, 4), "next");
  EXPECT_EQ(h.screen.CellAt(kTop + 9, kLeft + 20).bg, h.form.backColor);
  EXPECT_EQ(h.screen.CellAt(kTop + 9, kLeft + 20).fg, h.form.foreColor);
}

TEST(Surface, ClsBlanksEverythingAndResetsPosition) {
  Harness h;
  h.app.Start(h.form);
  h.form.currentY = 12;
  h.form.PrintTab(5);
  h.form.Print("gone");
  h.form.Cls();
  EXPECT_EQ(h.form.currentX, 0);
  EXPECT_EQ(h.form.currentY, 0);
  // SurfaceAt reads the form's own cells and needs no Run, whereas the screen is checked only
  // after Run.
  EXPECT_EQ(h.form.SurfaceAt(12, 4), U' ');
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(kTop + 12, kLeft + 4, 4), "    ");
}

TEST(Surface, ControlsStandAboveTheSurface) {
  Harness h;
  h.form.txtName.SetText("field");
  h.app.Start(h.form);
  h.form.currentY = 1;
  h.form.PrintTab(9);
  h.form.Print("surface-under-the-field");
  h.screen.Press(Key::Up);
  h.Run();
  // The text starts at column 8, and the field hides columns 8 to 17, including its own blank
  // tail. The surface shows again at column 18 with "de".
  EXPECT_EQ(h.screen.TextAt(kTop + 1, kLeft + 8, 12), "field     de");
}

TEST(Surface, TextBeyondTheInteriorIsClipped) {
  Harness h;
  h.app.Start(h.form);
  h.form.currentY = 13;  // last interior line (16 - 2 lines)
  h.form.PrintTab(45);
  h.form.Print("abcdefgh");
  h.form.currentY = 14;
  h.form.Print("below");
  h.screen.Press(Key::Up);
  h.Run();
  // Printing starts at column 44, so "abcd" takes the last interior columns, 44 to 47, and the
  // border at 48 stays whole.
  EXPECT_EQ(h.screen.TextAt(kTop + 13, kLeft + 44, 5), "abcd│");
  EXPECT_EQ(h.screen.TextAt(kTop + 14, kLeft, 5), "─────");
}

TEST(Surface, MaximizedSurfaceHoldsTheTallLayout) {
  Harness h(43, 80);
  h.form.windowState = WindowState::Maximized;
  h.app.Start(h.form);
  h.form.currentY = 39;
  h.form.PrintTab(20);
  h.form.Print("total");
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.form.SurfaceAt(39, 19), U't');
  ASSERT_TRUE(h.app.SetTextScreen(80, 43));
  h.screen.Press(Key::Up);
  h.Run();
  // Maximized, the surface begins at screen cell (1, 1), so surface cell (39, 19) appears at (40,
  // 20) and kTop and kLeft don't apply.
  EXPECT_EQ(h.screen.TextAt(40, 20, 5), "total");
}

TEST(Surface, KeptAcrossHideAndShowAndClearedByUnload) {
  Harness h;
  h.app.Start(h.form);
  h.form.Print("kept");
  h.form.Hide();
  h.screen.Press(Key::Up);
  h.Run();
  // While the form is hidden, the background pattern fills the cells where its text stood.
  EXPECT_EQ(h.screen.TextAt(kTop, kLeft, 4), "░░░░");
  h.form.Show();
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.TextAt(kTop, kLeft, 4), "kept");
  h.form.Unload();
  EXPECT_EQ(h.form.SurfaceAt(0, 0), U' ');
}

}  // namespace
}  // namespace tk::testing

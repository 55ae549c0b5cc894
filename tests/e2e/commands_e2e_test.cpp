// SPDX-License-Identifier: MIT
// The command buttons, the About box, the control menu and the mouse.
#include <string>

#include "e2e_fixture.h"

namespace {

using CommandsE2e = QuantoraE2e;

// Screen line (0-based) of row `row` in the 43-line layout.
constexpr int RowLine43(int row) {
  return row + row / 5 + 3;
}

TEST_F(CommandsE2e, MoreAndLessSwitchTheLayoutAndKeepRowZero) {
  QuantoraPane pane(OnTerminal("xterm-256color", 80, 43));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_TRUE(pane.WaitForScreen("Less")) << pane.Screen();
  pane.Type("na");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("22.989768(6)")) << pane.Screen();
  // ResultLine for an empty row is seven blanks and the "1", eight characters, so cutting the line
  // to 8 compares the symbol and count fields and ignores what stands to their right.
  EXPECT_EQ(FormLine(pane, RowLine43(29)).substr(0, 8), ResultLine("", "1", "", ""));

  pane.Keys("M-l");  // the access key of "&Less"
  ASSERT_TRUE(pane.WaitForScreen("More")) << pane.Screen();
  // The button's new label can be on screen before the rows are redrawn, so this waits for the row
  // itself. The plain reads below rely on that wait.
  ASSERT_TRUE(pane.WaitForLine(RowLine25(0), ResultLine("Na", "1", "100", "22.989768(6)")))
      << pane.Screen();
  // Ten rows, the molar mass on its line, the rest of the terminal blank.
  EXPECT_EQ(FormLine(pane, RowLine25(9)), ResultLine("", "1", "", ""));
  EXPECT_EQ(FormLine(pane, kTotalLine25), MolarMassLine("22.989768(6)"));
  for (int line = 25; line < 43; ++line)
    EXPECT_EQ(FormLine(pane, line), "") << "line " << line << "\n" << pane.Screen();
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 8));  // back in the number field of row 0

  pane.Keys("M-m");
  ASSERT_TRUE(pane.WaitForScreen("Less")) << pane.Screen();
  ASSERT_TRUE(pane.WaitFor([&] {
    return FormLine(pane, RowLine43(29)).substr(0, 8) == ResultLine("", "1", "", "");
  })) << pane.Screen();
  EXPECT_EQ(FormLine(pane, RowLine43(0)), ResultLine("Na", "1", "100", "22.989768(6)"));
  ExitWithAltX(pane);
}

TEST_F(CommandsE2e, MoreOnAShortTerminalExplainsAndRemovesTheButton) {
  // One line fewer than the 43 that the large layout needs, so this is the tallest terminal that
  // still gets the message.
  QuantoraPane pane(OnTerminal("xterm-256color", 80, 42));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Keys("M-m");
  ASSERT_TRUE(pane.WaitForScreen("More Button")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("Your computer does not support 43 lines on the screen."),
            std::string::npos)
      << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone("More Button")) << pane.Screen();
  // The title "More Button" also contains "More", so this wait can succeed only once the box is
  // closed and the button itself is gone.
  ASSERT_TRUE(pane.WaitForGone("More")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("Abbreviations:"), std::string::npos);
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 2));
  ExitWithAltX(pane);
}

TEST_F(CommandsE2e, AboutReturnsTheFocusAndClearEmptiesTheRows) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(1), 8));
  // Taken only after the caret has reached row 1's number field, so the snapshot holds the
  // finished results and can be compared as a whole once the box closes.
  const std::string results = pane.SettledScreen();

  pane.Keys("M-a");
  ASSERT_TRUE(pane.WaitForScreen("Quantora 1.0")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("OK"), std::string::npos);
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone("Quantora 1.0")) << pane.Screen();
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(1), 8));
  EXPECT_EQ(pane.SettledScreen(), results);

  pane.Keys("M-c");
  // The help panel is hidden while results show, so its return signals that the form is empty
  // again.
  ASSERT_TRUE(pane.WaitForScreen("Abbreviations:")) << pane.Screen();
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 2));
  const std::string cleared = pane.SettledScreen();
  EXPECT_EQ(cleared.find("18.0153(3)"), std::string::npos) << cleared;
  for (int row = 0; row < 10; ++row)
    EXPECT_EQ(FormLine(pane, RowLine25(row)).substr(0, 8), ResultLine("", "1", "", "")) << cleared;
  ExitWithAltX(pane);
}

TEST_F(CommandsE2e, ControlMenuCloseEndsTheProgram) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Keys("M-Space");
  ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
  // No arrow key comes first, so this relies on Close being the selected entry when the menu
  // opens.
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.ExitStatus(), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  // tmux reports the alternate screen as off and the cursor as visible, so the shell's screen is
  // back.
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag}"), "0 1\n");
}

TEST_F(CommandsE2e, PrintWithoutSchedulerShowsThePrintingMessageAndKeepsTheRows) {
  testsupport::PaneOptions options = OnTerminal("xterm-256color");
  // The socket path does not exist, so the print fails even on a machine with a running scheduler.
  // Emptying PRINTER and LPDEST keeps a default printer set in the caller's environment out of the
  // test.
  options.environment = "CUPS_SERVER=/nonexistent/quantora-cups.sock PRINTER= LPDEST=";
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  // The returned text is not needed. The call makes the line-by-line reads in resultLines start
  // from a screen that has stopped changing.
  pane.SettledScreen();
  // Compares only the ten rows and the molar mass, so a change in the button column does not
  // matter.
  auto resultLines = [&] {
    std::string lines;
    for (int row = 0; row < 10; ++row)
      lines += FormLine(pane, RowLine25(row)) + "\n";
    return lines + FormLine(pane, kTotalLine25);
  };
  const std::string resultsBefore = resultLines();
  pane.Keys("M-p");
  ASSERT_TRUE(pane.WaitForScreen("Printing")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("There was a problem printing to your printer."), std::string::npos)
      << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone("Printing")) << pane.Screen();
  pane.SettledScreen();
  EXPECT_EQ(resultLines(), resultsBefore);
  ExitWithAltX(pane);
}

struct MouseCase {
  const char* term;
  // Passed to every Click to choose the form of the mouse report, which differs between the two
  // terminal types.
  bool sgr;
};
constexpr MouseCase kMouseCases[] = {{"xterm-256color", true}, {"tmux-256color", false}};

TEST_F(CommandsE2e, ClicksOnAFieldAButtonAndOk) {
  for (const auto& c : kMouseCases) {
    SCOPED_TRACE(c.term);
    QuantoraPane pane(OnTerminal(c.term));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    // The click lands two cells inside the empty field, yet the caret must go to the field's start
    // in column 2.
    pane.Click(RowLine25(3), 4, c.sgr);
    ASSERT_TRUE(WaitForCursor(pane, RowLine25(3), 2)) << pane.Screen();
    pane.Type("n");
    ASSERT_TRUE(WaitForCursor(pane, RowLine25(3), 3)) << pane.Screen();

    const testsupport::CellPosition about = testsupport::Find(pane.Screen(), "About...");
    // A label that is not found gives a negative line, which must not reach Click as a position.
    ASSERT_GE(about.line, 0) << pane.Screen();
    pane.Click(about.line, about.column + 2, c.sgr);
    ASSERT_TRUE(pane.WaitForScreen("Quantora 1.0")) << pane.Screen();
    // Leaving the field for the button stored N in row 3.
    EXPECT_NE(pane.Screen().find("14.00674(7)"), std::string::npos) << pane.Screen();

    const testsupport::CellPosition ok = testsupport::Find(pane.Screen(), "OK");
    ASSERT_GE(ok.line, 0) << pane.Screen();
    pane.Click(ok.line, ok.column, c.sgr);
    ASSERT_TRUE(pane.WaitForGone("Quantora 1.0")) << pane.Screen();
    ASSERT_TRUE(WaitForCursor(pane, RowLine25(3), 5)) << pane.Screen();  // "N  " selected
    // Only the symbol was typed: the count keeps its preset 1, and a single element makes up 100
    // percent.
    EXPECT_EQ(FormLine(pane, RowLine25(3)), ResultLine("N", "1", "100", "14.00674(7)"));
    ExitWithAltX(pane);
  }
}

}  // namespace

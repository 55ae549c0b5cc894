// SPDX-License-Identifier: MIT
// quantora --edit FORMULA: the form starts with the formula's rows filled in.
#include <string>

#include "e2e_fixture.h"

namespace {

using testsupport::PaneOptions;
using testsupport::Quote;

using EditE2e = QuantoraE2e;

constexpr const char* kElevenSymbols = "HHeLiBeBCNOFNeNa";

constexpr int RowLine43(int row) {
  return row + row / 5 + 3;
}

PaneOptions Editing(const std::string& formula, int lines) {
  PaneOptions options = OnTerminal("xterm-256color", 80, lines);
  options.arguments = "--edit " + Quote(formula);
  return options;
}

// The rows and results as typed entries leave them, the focus in the first
// empty element field, and the form working on from there.
TEST_F(EditE2e, RowsAndResultsAreShownAndTheFocusWaitsInTheFirstEmptyRow) {
  QuantoraPane pane(Editing("Ca(OH)2", 25));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_TRUE(pane.WaitForScreen("74.093(4)")) << pane.Screen();
  const std::string screen = pane.SettledScreen();
  EXPECT_EQ(FormLine(pane, RowLine25(0)), ResultLine("Ca", "1", "54.092(6)", "40.078(4)"))
      << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(1)), ResultLine("O", "2", "43.188(2)", "15.9994(3)"));
  EXPECT_EQ(FormLine(pane, RowLine25(2)), ResultLine("H", "2", "2.7208(2)", "1.00794(7)"));
  EXPECT_EQ(FormLine(pane, RowLine25(3)), ResultLine("", "1", "", ""));
  EXPECT_EQ(FormLine(pane, kTotalLine25), MolarMassLine("74.093(4)"));
  EXPECT_EQ(screen.find("Abbreviations:"), std::string::npos);
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(3), 2)) << screen;

  pane.Type("na");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("97.082(4)")) << pane.Screen();
  EXPECT_EQ(FormLine(pane, RowLine25(3)), ResultLine("Na", "1", "23.681(1)", "22.989768(6)"));
  ExitWithAltX(pane);
}

TEST_F(EditE2e, MoreThanTenSymbolsStartInTheThirtyRowLayout) {
  QuantoraPane pane(Editing(kElevenSymbols, 43));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_TRUE(pane.WaitForScreen("135.960(6)")) << pane.Screen();
  const std::string screen = pane.SettledScreen();
  EXPECT_NE(screen.find("Less"), std::string::npos) << screen;
  EXPECT_EQ(FormLine(pane, RowLine43(0)), ResultLine("H", "1", "0.74135(6)", "1.00794(7)"))
      << screen;
  EXPECT_EQ(FormLine(pane, RowLine43(10)), ResultLine("Na", "1", "16.9092(7)", "22.989768(6)"));
  EXPECT_EQ(FormLine(pane, RowLine43(11)), ResultLine("", "1", "", ""));
  ASSERT_TRUE(WaitForCursor(pane, RowLine43(11), 2)) << screen;
  ExitWithAltX(pane);
}

// A terminal too small for 30 rows, by one line: the message after the
// terminal is given back, and status 2 without the form.
TEST_F(EditE2e, ATerminalTooSmallForThirtyRowsIsRefused) {
  QuantoraPane pane(Editing(kElevenSymbols, 42));
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.ExitStatus(), "2\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  EXPECT_TRUE(pane.WaitForScreen(std::string("quantora: ") + kElevenSymbols +
                                 ": 11 rows need a terminal of 80 x 43, not 80 x 42"))
      << pane.Screen();
  EXPECT_EQ(pane.Display("#{alternate_on}"), "0\n");
}

// 10 rows need 24 lines, as the form does without a formula.
TEST_F(EditE2e, TenRowsStartOnTwentyFourLines) {
  QuantoraPane pane(Editing("NaCl", 24));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_TRUE(pane.WaitForScreen("58.4425(9)")) << pane.Screen();
  ExitWithAltX(pane);
}

// --weights chooses the table of the form, with and without a formula.
TEST_F(EditE2e, TheWeightsOptionChoosesTheTableOfTheForm) {
  const std::string title = "Molar Mass - CIAAW 2024 atomic weights";
  PaneOptions filled = Editing("NaCl", 25);
  filled.arguments = "--weights=ciaaw-2024 " + filled.arguments;
  QuantoraPane edited(filled);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(edited));
  ASSERT_TRUE(edited.WaitFor([&] {
    return FormLine(edited, kTotalLine25) == MolarMassLine("58.44(1)");
  })) << edited.Screen();
  EXPECT_NE(edited.Line(0).find(title), std::string::npos) << edited.Screen();
  ExitWithAltX(edited);

  PaneOptions empty = OnTerminal("xterm-256color");
  empty.arguments = "--weights=ciaaw-2024";
  QuantoraPane typed(empty);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(typed));
  EXPECT_NE(typed.Line(0).find(title), std::string::npos) << typed.Screen();
  typed.Type("na1cl1");
  typed.Keys("Tab");
  ASSERT_TRUE(typed.WaitFor([&] {
    return FormLine(typed, kTotalLine25) == MolarMassLine("58.44(1)");
  })) << typed.Screen();
  ExitWithAltX(typed);
}

}  // namespace

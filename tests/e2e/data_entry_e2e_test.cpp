// SPDX-License-Identifier: MIT
// Typing compositions on the real terminal and reading the results.
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

using DataEntryE2e = QuantoraE2e;

struct Row {
  const char* symbol;
  const char* count;
  const char* percent;
  const char* mass;
};

struct FormulaCase {
  const char* typed;
  std::vector<Row> rows;
  const char* molarMass;
};

// Masses of the element table combined by hand: row masses add, their
// uncertainties add in quadrature.
const FormulaCase kFormulaCases[] = {
    {"h2o2",
     {{"H", "2", "5.9265(4)", "1.00794(7)"}, {"O", "2", "94.074(2)", "15.9994(3)"}},
     "34.0147(6)"},
    {"c6h12o6",
     {{"C", "6", "40.002(4)", "12.011(1)"},
      {"H", "12", "6.7137(5)", "1.00794(7)"},
      {"O", "6", "53.285(2)", "15.9994(3)"}},
     "180.158(6)"},
    {"gly2ala",
     {{"Gly", "2", "61.617(3)", "57.052(2)"}, {"Ala", "1", "38.383(2)", "71.079(3)"}},
     "185.183(5)"},
};

// One pane for all formulas; Clear between them brings back the empty form.
TEST_F(DataEntryE2e, FormulasTypedInOneStream) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  for (const auto& c : kFormulaCases) {
    SCOPED_TRACE(c.typed);
    pane.Type(c.typed);
    pane.Keys("Tab");
    ASSERT_TRUE(pane.WaitForScreen(c.molarMass)) << pane.Screen();
    const std::string screen = pane.SettledScreen();
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const Row& row = c.rows[r];
      EXPECT_EQ(FormLine(pane, RowLine25(static_cast<int>(r))),
                ResultLine(row.symbol, row.count, row.percent, row.mass))
          << screen;
    }
    EXPECT_EQ(FormLine(pane, RowLine25(static_cast<int>(c.rows.size()))),
              ResultLine("", "1", "", ""));
    EXPECT_EQ(FormLine(pane, kTotalLine25), MolarMassLine(c.molarMass)) << screen;
    EXPECT_EQ(screen.find("Abbreviations:"), std::string::npos) << "help panel still shown";
    pane.Keys("M-c");
    ASSERT_TRUE(pane.WaitForScreen("Abbreviations:")) << pane.Screen();
    ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 2));
    EXPECT_EQ(pane.Line(RowLine25(0)), ResultLine("", "1", "", "") + std::string(12, ' ') +
                                           "The field changes automatically.  Try entering "
                                           "\"h2o2\";");
  }
  ExitWithAltX(pane);
}

struct Step {
  const char* keys;  // tmux key names, or literal text after "text:"
  int cursorLine;    // where the caret of the focused field stands afterwards
  int cursorColumn;
};

void Send(const QuantoraPane& pane, const std::string& keys) {
  const std::string literal = "text:";
  if (keys.rfind(literal, 0) == 0) {
    pane.Type(keys.substr(literal.size()));
  } else {
    pane.Keys(keys);
  }
}

// Each step moves the caret, so waiting for it sees the step done.
const Step kNavigation[] = {
    {"Up", RowLine25(9), 2},      // up from row 0 wraps to row 9
    {"text:c", RowLine25(9), 3},  //
    {"Enter", RowLine25(0), 2},   // Enter after the last row: row 0
    {"text:h", RowLine25(0), 3},  //
    {"Tab", RowLine25(0), 8},     // number field, its "1" selected
    {"text:4", RowLine25(0), 8},  // replaces the selection
    {"BTab", RowLine25(0), 5},    // back, "H  " selected
    {"text:o", RowLine25(0), 3},  // replaces the symbol ...
    {"Escape", RowLine25(0), 2},  // ... and Esc brings it back
    {"Down", RowLine25(1), 2},    //
    {"text:o", RowLine25(1), 3},  //
    {"Tab", RowLine25(1), 8},     //
    {"Down", RowLine25(2), 8},    // down among the number fields
    {"text:3", RowLine25(2), 8},  // a count in a row without symbol
    {"Enter", RowLine25(3), 2},   //
};

TEST_F(DataEntryE2e, ArrowsEnterTabShiftTabAndEsc) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 2));
  for (const auto& step : kNavigation) {
    SCOPED_TRACE(step.keys);
    Send(pane, step.keys);
    ASSERT_TRUE(WaitForCursor(pane, step.cursorLine, step.cursorColumn))
        << pane.Display("#{cursor_y} #{cursor_x}") << pane.Screen();
  }
  // H 4, O 1 and C 1 count; the count 3 without a symbol does not.
  ASSERT_TRUE(pane.WaitForScreen("32.042(1)")) << pane.Screen();
  const std::string screen = pane.SettledScreen();
  EXPECT_EQ(FormLine(pane, RowLine25(0)).substr(0, 8), "  H    4") << screen;
  EXPECT_TRUE(FormLine(pane, RowLine25(0)).ends_with("         1.00794(7)")) << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(1)).substr(0, 8), "  O    1") << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(2)), ResultLine("", "3", "", "")) << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(9)).substr(0, 8), "  C    1") << screen;
  EXPECT_TRUE(FormLine(pane, RowLine25(9)).ends_with("         12.011(1)")) << screen;
  EXPECT_EQ(FormLine(pane, kTotalLine25), MolarMassLine("32.042(1)")) << screen;
  ExitWithAltX(pane);
}

// Where the terminal takes bracketed paste (screen's type by xterm's
// sequences, which tmux takes), a paste is text for the focused field: its
// Tab moves nowhere, its Esc and a letter are no Alt+letter, so neither Exit
// nor Clear runs. Once the program has ended the mode is off again.
TEST_F(DataEntryE2e, APasteIsTypedAndRunsNoCommand) {
  for (const char* term : {"xterm-256color", "tmux-256color", "screen"}) {
    SCOPED_TRACE(term);
    QuantoraPane pane(OnTerminal(term));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    pane.Paste("\x1bx");
    ASSERT_TRUE(pane.WaitFor([&] { return FormLine(pane, RowLine25(0)).starts_with("  x    1"); }))
        << pane.Screen();
    pane.Keys("BSpace");
    pane.Paste(
        "h2o2\tna\x1b"
        "c");
    ASSERT_TRUE(pane.WaitForScreen("34.0147(6)")) << pane.Screen();
    const std::string screen = pane.SettledScreen();
    EXPECT_EQ(FormLine(pane, RowLine25(0)), ResultLine("H", "2", "5.9265(4)", "1.00794(7)"))
        << screen;
    EXPECT_EQ(FormLine(pane, RowLine25(1)), ResultLine("O", "2", "94.074(2)", "15.9994(3)"))
        << screen;
    EXPECT_EQ(FormLine(pane, RowLine25(2)), ResultLine("nac", "1", "", "")) << screen;
    pane.Keys("M-c");
    ExitWithAltX(pane);
    pane.Paste("abc\n");  // bracketed only if the mode were still on
    ASSERT_TRUE(pane.WaitForFile("typed")) << pane.Screen();
    EXPECT_EQ(pane.File("typed"), "abc");
  }
}

TEST_F(DataEntryE2e, TooLargeCountShowsTheNumberEntryMessage) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Type("c2147483648");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("Number Entry")) << pane.Screen();
  const std::string message = pane.SettledScreen();
  EXPECT_NE(message.find("The number you entered,"), std::string::npos) << message;
  // The three lines of the message, the typed digits in the middle.
  const int first = testsupport::Find(message, "The number you entered,").line;
  ASSERT_GE(first, 0) << message;
  EXPECT_NE(pane.Line(first + 1).find("2147483648"), std::string::npos) << message;
  EXPECT_NE(pane.Line(first + 2).find("is too large to handle."), std::string::npos) << message;
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone("Number Entry")) << pane.Screen();
  // Back to the text the field had on gaining focus, the carried digit 2,
  // with the focus still in the field.
  ASSERT_TRUE(pane.WaitForScreen("24.022(2)")) << pane.Screen();
  EXPECT_EQ(FormLine(pane, RowLine25(0)), ResultLine("C", "2", "100", "12.011(1)"));
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 8));
  ExitWithAltX(pane);
}

TEST_F(DataEntryE2e, CommaLocaleShowsCommas) {
  if (!testsupport::LocaleAvailable("de_DE.utf8"))
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated";
  testsupport::PaneOptions options = OnTerminal("xterm-256color");
  options.locale = "de_DE.UTF-8";
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane, ','));
  const std::string screen = pane.SettledScreen();
  EXPECT_EQ(FormLine(pane, RowLine25(0)), ResultLine("H", "2", "11,1898(8)", "1,00794(7)", ','))
      << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(1)), ResultLine("O", "1", "88,810(2)", "15,9994(3)", ','))
      << screen;
  EXPECT_EQ(FormLine(pane, kTotalLine25), MolarMassLine("18,0153(3)", ',')) << screen;
  ExitWithAltX(pane);
}

}  // namespace

// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/shell.h"
#include "support/styled_screen.h"
#include "support/tmux_pane.h"

// A pane that runs the real program.
using QuantoraPane = testsupport::TmuxPane;

// The program on a terminal of the type and size, waiting for one line of
// input before it resumes after Ctrl+Z when run as a job.
inline testsupport::PaneOptions OnTerminal(std::string term, int columns = 80, int lines = 25) {
  testsupport::PaneOptions options;
  options.program = QUANTORA_PATH;
  options.term = std::move(term);
  options.columns = columns;
  options.lines = lines;
  options.waitBeforeResume = true;
  return options;
}

class QuantoraE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }

  static void WaitForStart(const QuantoraPane& pane) {
    ASSERT_TRUE(pane.WaitForScreen("Molar Mass:")) << pane.Screen();
  }

  // Polls until the cursor, which stands in the focused field, is at the
  // 0-based screen cell.
  static bool WaitForCursor(const QuantoraPane& pane, int line, int column) {
    const std::string expected = std::to_string(line) + " " + std::to_string(column) + "\n";
    return pane.WaitFor([&] { return pane.Display("#{cursor_y} #{cursor_x}") == expected; });
  }

  // Types water into rows 0 and 1 and waits for its molar mass.
  static void EnterWater(const QuantoraPane& pane, char separator = '.') {
    pane.Type("h2o");
    pane.Keys("Tab");
    const std::string molarMass = std::string("18") + separator + "0153(3)";
    ASSERT_TRUE(pane.WaitForScreen(molarMass)) << pane.Screen();
  }

  static void ExitWithAltX(const QuantoraPane& pane) {
    pane.Keys("M-x");
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), "0\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
  }
};

// Screen line (0-based) of row `row` in the 25-line layout, and of the molar mass.
constexpr int RowLine25(int row) {
  return 2 * row + 3;
}
constexpr int kTotalLine25 = 23;

// A row's line as the screen shows it: the symbol and count in their fields,
// the percent and the atomic mass with their decimal separators in screen
// columns 22 and 40; the percent 100 of a single row stands from column 24.
// Empty texts leave their place blank.
inline std::string ResultLine(const std::string& symbol, const std::string& count,
                              const std::string& percent, const std::string& mass,
                              char separator = '.') {
  std::string line(80, ' ');
  auto put = [&](const std::string& text, std::size_t column) {
    line.replace(column, text.size(), text);
  };
  auto putAligned = [&](const std::string& text, std::size_t separatorColumn) {
    if (!text.empty())
      put(text, separatorColumn - text.find(separator));
  };
  put(symbol, 2);
  put(count, 7);
  if (percent == "100") {
    put(percent, 24);
  } else {
    putAligned(percent, 22);
  }
  putAligned(mass, 40);
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return line;
}

// The part of a screen line left of the button column (screen column 66),
// trailing blanks removed: the fields, the results and the help panel.
inline std::string FormLine(const QuantoraPane& pane, int line) {
  constexpr std::size_t kButtonColumn = 66;
  // Everything left of the buttons is ASCII, so bytes and columns agree.
  std::string text = pane.Line(line).substr(0, kButtonColumn);
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

inline std::string MolarMassLine(const std::string& mass, char separator = '.') {
  std::string line = "                    Molar Mass:";
  line.resize(40 - mass.find(separator), ' ');
  return line + mass;
}

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "quantora_pane.h"

class QuantoraE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }

  static void WaitForStart(const e2e::QuantoraPane& pane) {
    ASSERT_TRUE(pane.WaitForScreen("Molar Mass:")) << pane.Screen();
  }

  // Polls until the cursor, which stands in the focused field, is at the
  // 0-based screen cell.
  static bool WaitForCursor(const e2e::QuantoraPane& pane, int line, int column) {
    const std::string expected = std::to_string(line) + " " + std::to_string(column) + "\n";
    return pane.WaitFor([&] { return pane.Display("#{cursor_y} #{cursor_x}") == expected; });
  }

  static void ExitWithAltX(const e2e::QuantoraPane& pane) {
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

inline std::string MolarMassLine(const std::string& mass, char separator = '.') {
  std::string line = "                    Molar Mass:";
  line.resize(40 - mass.find(separator), ' ');
  return line + mass;
}

// SPDX-License-Identifier: MIT
#include "text/display_width.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayWidthTest, OneCellACharacter) {
  struct Case {
    const char* text;
    std::size_t width;
  };
  constexpr Case kCases[] = {
      {"", 0},
      {"m/z", 3},
      {"H\xE2\x82\x82O", 3},                        // H₂O
      {"\xE2\x96\x88\xE2\x96\x88\xE2\x96\x8E", 3},  // ██▎
      {"10,66(2)", 8},
      {"\xE2\x96", 1},  // a cut sequence: its lead byte
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text::DisplayWidth(c.text), c.width);
  }
}

}  // namespace

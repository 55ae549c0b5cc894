// SPDX-License-Identifier: MIT
#include "text/escaped.h"

#include <gtest/gtest.h>

#include <string_view>

namespace text {
namespace {

struct Case {
  std::string_view outside;
  std::string_view shown;
};

constexpr Case kCases[] = {
    {"H2O", "H2O"},
    {"", ""},
    {"CuSO₄·5H₂O", "CuSO₄·5H₂O"},  // printable UTF-8 stays
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"\x1b]2;pwned\x07", "\\x1b]2;pwned\\x07"},  // a title change
    {"\x1b[2J", "\\x1b[2J"},                     // a cleared screen
    {"a\tb\r\n", "a\\x09b\\x0d\\x0a"},
    {"\x7f", "\\x7f"},
    {"\xC2\x9B"
     "2J",
     "\\u009b2J"},  // C1 control, valid UTF-8
    {"\xC2\x85", "\\u0085"},
    {"\xFF", "<FF>"},
    {"H2\xFFO", "H2<FF>O"},
    {"\xC0\xAF", "<C0 AF>"},                // overlong "/"
    {"\xE0\x82\xB7", "<E0 82 B7>"},         // overlong U+00B7
    {"\xED\xA0\x80", "<ED A0 80>"},         // a surrogate
    {"\xF4\x90\x80\x80", "<F4 90 80 80>"},  // beyond U+10FFFF
    {"\xE2\x82", "<E2 82>"},                // cut short at the end
    {"\xE2\x82O", "<E2 82>O"},              // cut short before ASCII
    {"\x80\x80", "<80 80>"},                // stray continuation bytes
};

TEST(EscapedTest, ControlCharactersAndBrokenUtf8AreShownEscaped) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Escaped(c.outside), c.shown);
  }
}

TEST(EscapedTest, SequenceLengthsFollowUtf8) {
  EXPECT_EQ(Utf8SequenceLength("A"), 1u);
  EXPECT_EQ(Utf8SequenceLength("\xC2\xB7"), 2u);
  EXPECT_EQ(Utf8SequenceLength("\xE2\x82\x82"), 3u);
  EXPECT_EQ(Utf8SequenceLength("\xF0\x9F\x98\x80"), 4u);
  EXPECT_EQ(Utf8SequenceLength("\xE0\x82\xB7"), 0u);
  EXPECT_EQ(Utf8SequenceLength("\xED\xBF\xBF"), 0u);
  EXPECT_EQ(Utf8SequenceLength("\xC2"), 0u);
  EXPECT_EQ(Utf8SequenceLength(""), 0u);
}

}  // namespace
}  // namespace text

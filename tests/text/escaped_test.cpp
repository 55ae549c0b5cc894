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

template <std::size_t N>
void ExpectShown(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Escaped(c.outside), c.shown);
  }
}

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
  ExpectShown(kCases);
}

// Characters a terminal shows as nothing, or that turn the text around them.
constexpr Case kInvisibleCases[] = {
    {"H2\u202EO", "H2<U+202E>O"},  // right-to-left override
    {"\u202A\u202B\u202C\u202D", "<U+202A><U+202B><U+202C><U+202D>"},
    {"\u2066\u2067\u2068\u2069", "<U+2066><U+2067><U+2068><U+2069>"},
    {"C\u200BH\u200C4\u200D\u200E\u200F", "C<U+200B>H<U+200C>4<U+200D><U+200E><U+200F>"},
    {"H2O\u2028NaCl\u2029", "H2O<U+2028>NaCl<U+2029>"},
    {"\uFEFFH2O", "<U+FEFF>H2O"},
    {"\u061CNa", "<U+061C>Na"},                          // Arabic letter mark
    {"Na\U000E0041\U000E007F", "Na<U+E0041><U+E007F>"},  // tag characters
    {"\u200A\u202F\u00A0", "\u200A\u202F\u00A0"},        // spaces are seen
};

TEST(EscapedTest, InvisibleAndDirectionChangingCharactersShowTheirCodePoints) {
  ExpectShown(kInvisibleCases);
}

// A mark with no character of the text before it would mark the quote or
// the escape in front of it.
constexpr Case kCombiningCases[] = {
    {"\u0301H2O", "<U+0301>H2O"},
    {"e\u0301", "e\u0301"},                // marks the text's own character
    {"e\u0301\u0323", "e\u0301\u0323"},    // and so does a second mark
    {"\u0301\u0302", "<U+0301><U+0302>"},  // one escaped mark marks nothing
    {"\t\u0301", "\\x09<U+0301>"},         // after an escape
    {"\u202E\u0301", "<U+202E><U+0301>"},
    {"\xFF\u0301", "<FF><U+0301>"},
    {"H \u0301", "H \u0301"},  // a space is a character of the text
    {"\u0903", "<U+0903>"},    // spacing mark (Mc)
    {"\u20DD", "<U+20DD>"},    // enclosing mark (Me)
    {"\uFE0F", "<U+FE0F>"},    // variation selector (Mn)
    {"\U000E0100", "<U+E0100>"},
};

TEST(EscapedTest, ACombiningMarkWithNothingToMarkShowsItsCodePoint) {
  ExpectShown(kCombiningCases);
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

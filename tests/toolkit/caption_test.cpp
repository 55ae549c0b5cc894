// SPDX-License-Identifier: MIT
#include "toolkit/caption.h"

#include <gtest/gtest.h>

#include "toolkit/key_codes.h"
#include "toolkit/utf8.h"

namespace tk {
namespace {

// Checks three helpers with no form involved. Captions run through a table that pairs each input
// with the shown text, the access position and the access key. UTF-8 decoding and key-up codes are
// tested by direct calls, with malformed bytes and keys that have no code as the edge cases.
struct CaptionCase {
  const char* caption;
  const char32_t* shown;
  std::int16_t accessIndex;
  char32_t accessKey;
};

// The index counts characters of the shown text, after "&&" has shrunk to one "&": in "Salt &
// Pepper" the P is at 7. With two markers both ampersands vanish, but the first one wins.
constexpr CaptionCase kCaptionCases[] = {
    {"&Print", U"Print", 0, U'p'},
    {"E&xit", U"Exit", 1, U'x'},
    {"&About...", U"About...", 0, U'a'},
    {"Molar Mass:", U"Molar Mass:", -1, 0},
    {"Salt && &Pepper", U"Salt & Pepper", 7, U'p'},
    {"&One &Two", U"One Two", 0, U'o'},
    {"trailing&", U"trailing&", -1, 0},
    {"", U"", -1, 0},
};

TEST(Caption, AmpersandMarksTheAccessLetter) {
  for (const CaptionCase& c : kCaptionCases) {
    SCOPED_TRACE(c.caption);
    const Caption parsed = ParseCaption(c.caption);
    EXPECT_EQ(parsed.shown, c.shown);
    EXPECT_EQ(parsed.accessIndex, c.accessIndex);
    EXPECT_EQ(parsed.accessKey, c.accessKey);
  }
}

TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
  std::string text;
  for (char32_t ch : {U'a', U'\u00e9', U'\u2591', U'\U0001F600'})
    AppendUtf8(text, ch);
  EXPECT_EQ(DecodeUtf8(text), U"a\u00e9\u2591\U0001F600");
  EXPECT_EQ(DecodeUtf8("a\xff"
                       "b"),
            U"a\uFFFDb");
  // A sequence cut short costs one replacement character per byte, not one for the whole sequence.
  EXPECT_EQ(DecodeUtf8("\xe2\x96"), U"\uFFFD\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD") << "overlong form";
}

TEST(KeyCodes, KeysWithoutCodeGiveNothing) {
  EXPECT_FALSE(KeyUpCode(KeyEvent{Key::Unknown, 0, 0}).has_value());
  EXPECT_FALSE(KeyUpCode(KeyEvent{Key::Char, 0xE9, 0}).has_value());
  // Function keys end at 12 here, so 13 gives no code.
  EXPECT_FALSE(KeyUpCode(KeyEvent{Key::Function, 13, 0}).has_value());
  EXPECT_EQ(KeyUpCode(KeyEvent{Key::PageDown, 0, 0}), 34);
}

}  // namespace
}  // namespace tk

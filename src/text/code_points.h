// SPDX-License-Identifier: MIT
#pragma once

namespace text {

// Unicode general category M (Mn, Mc, Me): marks that a terminal draws onto
// the character before them.
bool IsCombiningMark(char32_t codePoint);

// General categories Cf, Zl and Zp: characters a terminal shows as nothing
// that may still change the text around them (U+200B..U+200F, U+202A..U+202E,
// U+2066..U+2069, U+FEFF, the tag characters) and the line and paragraph
// separators U+2028 and U+2029.
bool IsInvisibleOrBreaking(char32_t codePoint);

}  // namespace text

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace text {

// Outside text made safe to quote in a message on a terminal: printable UTF-8
// as it is; control characters (C0, DEL, C1) escaped as "\x1b" and "\u009b";
// invisible, direction-changing and line-breaking characters (IsInvisibleOrBreaking
// in text/code_points.h) and a combining mark with no character of the text
// before it to mark (at the start, say) as their code points, "<U+202E>";
// bytes that are not valid UTF-8 (overlong forms, surrogates, stray or cut
// sequences) shown in hex as "<E0 82 B7>", one group per broken sequence.
std::string Escaped(std::string_view outside);

// The length of the valid UTF-8 sequence at the start of `bytes`; 0 when
// there is none (empty, invalid, overlong, a surrogate or beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view bytes);

}  // namespace text

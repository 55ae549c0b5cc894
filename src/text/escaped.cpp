// SPDX-License-Identifier: MIT
#include "text/escaped.h"

#include <cstdint>
#include <cstdio>

#include "text/code_points.h"

namespace text {
namespace {

// Makes text from outside printable by walking it one UTF-8 sequence at a time. Utf8SequenceLength
// checks the sequence at the front against the LeadRule of its first byte; Escaped then copies it,
// replaces it with an escape code, or, when the length is 0, passes the broken bytes to AppendHex.
// Each round removes at least one byte, so the loop ends.
struct LeadRule {
  std::size_t length;
  unsigned char low;  // the range of the second byte
  unsigned char high;
};

// The second byte's range rules out overlong forms, surrogates and code
// points beyond U+10FFFF.
LeadRule RuleOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return {2, 0x80, 0xBF};
  if (lead == 0xE0)
    return {3, 0xA0, 0xBF};
  if (lead == 0xED)
    return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF)
    return {3, 0x80, 0xBF};
  if (lead == 0xF0)
    return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3)
    return {4, 0x80, 0xBF};
  if (lead == 0xF4)
    return {4, 0x80, 0x8F};
  // Length 0 marks a byte that cannot start a multi-byte sequence: a stray continuation byte, C0,
  // C1, or F5 and above.
  return {0, 0, 0};
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The bytes of one broken sequence: its first byte and the continuation
// bytes after it, at most four in all.
std::size_t BrokenLength(std::string_view bytes) {
  std::size_t length = 1;
  // For E0 82 B7 followed by a letter this counts 3, so the whole group is shown together.
  while (length < 4 && length < bytes.size() && IsContinuation(bytes[length])) {
    ++length;
  }
  return length;
}

void AppendHex(std::string& out, std::string_view bytes) {
  // Room for a space, two digits and the terminating null.
  char hex[4];
  out += '<';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X",
                  static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    out += hex;
  }
  out += '>';
}

// The code point of a valid UTF-8 sequence of `length` bytes.
char32_t CodePointOf(std::string_view sequence, std::size_t length) {
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t codePoint = static_cast<unsigned char>(sequence[0]) & kLeadBits[length];
  for (std::size_t k = 1; k < length; ++k) {
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3F);
  }
  return codePoint;
}

bool IsControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
}

// C0 controls and DEL as "\x1b", C1 controls as "\u009b".
void AppendControl(std::string& out, char32_t codePoint) {
  char code[8];
  std::snprintf(code, sizeof code, codePoint < 0x80 ? "\\x%02x" : "\\u%04x",
                static_cast<unsigned>(codePoint));
  out += code;
}

void AppendCodePoint(std::string& out, char32_t codePoint) {
  char code[16];
  std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(codePoint));
  out += code;
}

}  // namespace

std::size_t Utf8SequenceLength(std::string_view bytes) {
  if (bytes.empty()) {
    return 0;
  }
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) {
    return 1;
  }
  const LeadRule rule = RuleOf(lead);
  // A sequence cut off by the end of the text is rejected here, before its missing bytes are read.
  if (rule.length == 0 || rule.length > bytes.size()) {
    return 0;
  }
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second < rule.low || second > rule.high) {
    return 0;
  }
  // Only the second byte has a special range; later ones need just the continuation pattern.
  for (std::size_t k = 2; k < rule.length; ++k) {
    if (!IsContinuation(bytes[k])) {
      return 0;
    }
  }
  return rule.length;
}

// A combining mark is shown as itself only after a character of the text
// shown as itself, which it then marks: at the start, after an escape or
// after a mark that is escaped, it would mark the quote or the escape.
std::string Escaped(std::string_view outside) {
  std::string out;
  out.reserve(outside.size());
  bool afterOwnCharacter = false;
  while (!outside.empty()) {
    const std::size_t length = Utf8SequenceLength(outside);
    if (length == 0) {
      const std::size_t broken = BrokenLength(outside);
      AppendHex(out, outside.substr(0, broken));
      outside.remove_prefix(broken);
      afterOwnCharacter = false;
      continue;
    }
    const char32_t codePoint = CodePointOf(outside, length);
    const bool shownAsItself = !IsControl(codePoint) && !IsInvisibleOrBreaking(codePoint) &&
                               (afterOwnCharacter || !IsCombiningMark(codePoint));
    if (shownAsItself) {
      out += outside.substr(0, length);
    } else if (IsControl(codePoint)) {
      AppendControl(out, codePoint);
    } else {
      AppendCodePoint(out, codePoint);
    }
    afterOwnCharacter = shownAsItself;
    outside.remove_prefix(length);
  }
  return out;
}

}  // namespace text

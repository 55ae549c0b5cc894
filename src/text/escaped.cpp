// SPDX-License-Identifier: MIT
#include "text/escaped.h"

#include <cstdint>
#include <cstdio>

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

std::string Escaped(std::string_view outside) {
  std::string out;
  out.reserve(outside.size());
  char code[8];
  while (!outside.empty()) {
    const auto lead = static_cast<unsigned char>(outside[0]);
    const std::size_t length = Utf8SequenceLength(outside);
    if (length == 0) {
      const std::size_t broken = BrokenLength(outside);
      AppendHex(out, outside.substr(0, broken));
      outside.remove_prefix(broken);
      continue;
    }
    if (lead < 0x20 || lead == 0x7F) {
      std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(lead));
      out += code;
    } else if (lead == 0xC2 && static_cast<unsigned char>(outside[1]) < 0xA0) {
      std::snprintf(code, sizeof code, "\\u%04x",
                    static_cast<unsigned>(static_cast<unsigned char>(outside[1])));
      out += code;
    } else {
      out += outside.substr(0, length);
    }
    outside.remove_prefix(length);
  }
  return out;
}

}  // namespace text

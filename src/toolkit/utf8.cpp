// SPDX-License-Identifier: MIT
#include "toolkit/utf8.h"

#include <cstdint>

namespace tk {
namespace {

// Converts between UTF-8 bytes and code points in both directions. Decoding classifies the lead
// byte, gathers the continuation bytes and then rejects overlong forms, surrogates and values
// above 0x10FFFF; encoding applies the same code point test before it picks a length. Both
// directions put U+FFFD in place of what they reject, so neither reports an error.
constexpr char32_t kReplacement = U'\uFFFD';

// Number of bytes of the sequence led by `lead`, 0 for a byte that cannot lead one.
int SequenceLength(std::uint8_t lead) {
  if (lead < 0x80)
    return 1;
  // 0xC0 and 0xC1 could only lead overlong forms of values below 0x80; refusing them here is why
  // the overlong test in DecodeUtf8 has no case for two bytes.
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

bool IsContinuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

bool IsCodePoint(char32_t ch) {
  return ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[pos]);
    const int length = SequenceLength(lead);
    if (length == 0 || pos + static_cast<std::size_t>(length) > utf8.size()) {
      out.push_back(kReplacement);
      ++pos;
      continue;
    }
    // The shift leaves the payload bits of the lead: for length 3 the mask is 0x0F, so 0xE2 gives
    // 2.
    char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int i = 1; i < length && valid; ++i) {
      const auto byte = static_cast<std::uint8_t>(utf8[pos + static_cast<std::size_t>(i)]);
      valid = IsContinuation(byte);
      ch = (ch << 6) | (byte & 0x3F);
    }
    const bool overlong = (length == 3 && ch < 0x800) || (length == 4 && ch < 0x10000);
    if (!valid || overlong || !IsCodePoint(ch)) {
      out.push_back(kReplacement);
      // One byte is skipped, not the whole length, so a good character after a broken lead
      // survives: C3 41 gives U+FFFD and then 'A'.
      ++pos;
      continue;
    }
    out.push_back(ch);
    pos += static_cast<std::size_t>(length);
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (!IsCodePoint(ch))
    ch = kReplacement;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

}  // namespace tk

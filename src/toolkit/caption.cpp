// SPDX-License-Identifier: MIT
#include "toolkit/caption.h"

#include "toolkit/utf8.h"

namespace tk {

// Resolves the "&" marks of a caption in one pass, folding ASCII capitals for access keys.
char32_t FoldCase(char32_t ch) {
  return ch >= U'A' && ch <= U'Z' ? ch - U'A' + U'a' : ch;
}

Caption ParseCaption(std::string_view caption) {
  Caption parsed;
  const std::u32string text = DecodeUtf8(caption);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != U'&' || i + 1 == text.size()) {
      parsed.shown.push_back(text[i]);
      continue;
    }
    ++i;
    if (text[i] != U'&' && parsed.accessIndex < 0) {
      // The size before the push is the letter's index: "&&A&b" shows "&Ab" with index 2 and key
      // b.
      parsed.accessIndex = static_cast<std::int16_t>(parsed.shown.size());
      parsed.accessKey = FoldCase(text[i]);
    }
    parsed.shown.push_back(text[i]);
  }
  return parsed;
}

}  // namespace tk

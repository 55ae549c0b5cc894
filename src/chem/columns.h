// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace chem {

// The 1-based column, in characters, of the byte at `byte` of the UTF-8
// `text`: each byte that does not continue a sequence starts a character.
// Held at the largest column beyond it.
inline std::int16_t ColumnAt(std::string_view text, std::size_t byte) {
  std::int32_t column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    column += (c & 0xC0u) != 0x80u ? 1 : 0;
  }
  return static_cast<std::int16_t>(std::min<std::int32_t>(column, INT16_MAX));
}

}  // namespace chem

// SPDX-License-Identifier: MIT
#include "text/display_width.h"

namespace text {

std::size_t DisplayWidth(std::string_view utf8) {
  std::size_t width = 0;
  for (char c : utf8) {
    width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return width;
}

}  // namespace text

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

// A caption with its "&" marks resolved: "&&" shows one "&", "&x" makes x the
// access key. Only the first marked letter counts.
struct Caption {
  std::u32string shown;           // the caption as displayed
  std::int16_t accessIndex = -1;  // index of the access letter in `shown`, -1 for none
  char32_t accessKey = 0;         // the access letter in lower case, 0 for none
};

Caption ParseCaption(std::string_view caption);

// Lower case of an ASCII letter; any other character unchanged.
char32_t FoldCase(char32_t ch);

}  // namespace tk

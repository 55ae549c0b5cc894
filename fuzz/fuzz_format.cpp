// SPDX-License-Identifier: MIT
// Any value, uncertainty and separator: FormatWithUncertainty must return a
// bounded text without crashing or reading outside its texts.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chem/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double value = 0.0;
  double uncertainty = 0.0;
  std::uint16_t column = 0;
  std::uint8_t flags = 0;
  if (size < sizeof value + sizeof uncertainty + sizeof column + sizeof flags) {
    return 0;
  }
  std::memcpy(&value, data, sizeof value);
  std::memcpy(&uncertainty, data + sizeof value, sizeof uncertainty);
  std::memcpy(&column, data + sizeof value + sizeof uncertainty, sizeof column);
  std::memcpy(&flags, data + sizeof value + sizeof uncertainty + sizeof column, sizeof flags);
  // Target columns as the callers use them: small whole numbers.
  const float target = static_cast<float>(column % 200);
  const char decimalChar = (flags & 1) != 0 ? ',' : '.';
  const chem::FormattedValue formatted =
      chem::FormatWithUncertainty(value, uncertainty, target, decimalChar);
  // The longest fixed text: 309 integer digits, separator, decimals, digit.
  constexpr std::size_t kLongestText = 400;
  if (formatted.text.size() > kLongestText || formatted.text.find('\0') != std::string::npos) {
    std::abort();
  }
  return 0;
}

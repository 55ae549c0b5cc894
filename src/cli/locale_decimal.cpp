// SPDX-License-Identifier: MIT
#include "cli/locale_decimal.h"

#include <clocale>

namespace cli {

char LocaleDecimalChar() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr) {
    return '.';
  }
  const char* point = conv->decimal_point;
  const bool singleAscii =
      point[0] != '\0' && point[1] == '\0' && static_cast<unsigned char>(point[0]) < 0x80;
  return singleAscii ? point[0] : '.';
}

}  // namespace cli

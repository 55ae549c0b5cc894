// SPDX-License-Identifier: MIT
#include "toolkit/number_format.h"

#include <clocale>

namespace tk {

// Reads the decimal point from localeconv() and falls back to '.' when it is missing, empty,
// longer than one byte or not ASCII.
char LocaleDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  if (conv == nullptr || conv->decimal_point == nullptr)
    return '.';
  const char* point = conv->decimal_point;
  const bool singleAscii =
      point[0] != '\0' && point[1] == '\0' && static_cast<unsigned char>(point[0]) < 0x80;
  return singleAscii ? point[0] : '.';
}

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace chem {

// The longest leading numeric part of `text` after leading blanks, tabs and
// line feeds: an optional sign, digits with an optional '.' fraction, and an
// optional exponent (E or e, optional sign, digits). No numeric part reads as 0.
double ParseLeadingNumber(std::string_view text);

struct CountReading {
  bool tooLarge = false;   // outside -2147483648..2147483647
  std::int32_t value = 0;  // valid when !tooLarge
};

// A typed count: ParseLeadingNumber rounded to the nearest integer (an exact
// half to the even neighbour), checked against the signed 32-bit range.
CountReading ParseCount(std::string_view text);

}  // namespace chem

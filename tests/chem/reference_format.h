// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace reference {

struct Formatted {
  std::string text;
  int startColumn = 0;
};

// The value-with-uncertainty text worked out on exact decimal expansions of
// the doubles, as a check on the shipped formatter, with which it shares no
// code: every number picture is written from its pattern text, and every
// increase is made in double with a power of ten that the C library converts.
Formatted FormatWithUncertainty(double value, double uncertainty, float targetColumn,
                                char decimalChar);

}  // namespace reference

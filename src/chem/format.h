// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace chem {

struct FormattedValue {
  std::string text;              // value with its uncertainty digit, e.g. "12.011(1)" or "9.8(1)E2"
  std::int16_t startColumn = 0;  // where the caller starts writing `text`
};

// Writes `value` rounded to the decimal place of the single significant digit
// of `uncertainty`, that digit in parentheses after it, in the concise notation
// of chemistry. Fixed forms written with the same `targetColumn` share the
// column of their decimal separator (targetColumn + 3). `decimalChar` is the
// locale's decimal separator. Meant for 0 < uncertainty < value; any other
// input gives some text, never a crash.
FormattedValue FormatWithUncertainty(double value, double uncertainty, float targetColumn,
                                     char decimalChar);

}  // namespace chem

// SPDX-License-Identifier: MIT
#include "chem/format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "chem/nearest_integer.h"
#include "chem/picture.h"

namespace chem {
namespace {

// Case bounds, compared in double: the small exponent form below 9.5e-9, the
// decimal form below the float nearest 0.95 (taken exactly), the units form
// below 9.5, the large exponent form above.
constexpr double kSmallBound = 9.5e-9;
constexpr double kDecimalBound = static_cast<double>(0.95f);
constexpr double kUnitsBound = 9.5;

// Positions count from 1 at the left of a text, as the rules state them; a
// position outside the text holds '\0', which is no digit and no separator.
char At(std::string_view text, int position) {
  return position >= 1 && static_cast<std::size_t>(position) <= text.size()
             ? text[static_cast<std::size_t>(position - 1)]
             : '\0';
}

bool IsDigitFiveToNine(std::string_view text, int position) {
  const char c = At(text, position);
  return c >= '5' && c <= '9';
}

// The position of the first `c` at or after `from`; 0 when there is none.
int FindFrom(std::string_view text, char c, int from) {
  const std::size_t found = text.find(c, static_cast<std::size_t>(std::max(from, 1) - 1));
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// The first `count` characters; all of them when the text is shorter.
std::string_view First(std::string_view text, int count) {
  return text.substr(0, static_cast<std::size_t>(std::max(count, 0)));
}

// The characters from `position` to the end.
std::string_view From(std::string_view text, int position) {
  const auto start = static_cast<std::size_t>(std::max(position, 1) - 1);
  return start < text.size() ? text.substr(start) : std::string_view{};
}

// The signed whole number written from `position` on: an optional sign and
// digits, 0 when no digit follows; bounded so that it cannot overflow.
int NumberFrom(std::string_view text, int position) {
  const char sign = At(text, position);
  position += sign == '-' || sign == '+' ? 1 : 0;
  constexpr int kLimit = 100000;
  int magnitude = 0;
  for (; At(text, position) >= '0' && At(text, position) <= '9'; ++position) {
    magnitude = std::min(kLimit, magnitude * 10 + (At(text, position) - '0'));
  }
  return sign == '-' ? -magnitude : magnitude;
}

// target + offset in single precision, rounded to the nearest 16-bit column.
std::int16_t StartColumn(float target, int offset) {
  const float column = target + static_cast<float>(offset);
  constexpr float kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr float kHighest = std::numeric_limits<std::int16_t>::max();
  if (!(column >= kLowest)) {
    return std::numeric_limits<std::int16_t>::min();
  }
  return static_cast<std::int16_t>(NearestInteger(std::min(column, kHighest)));
}

// The kept digits of the value, the uncertainty digit in parentheses, and
// what follows them.
std::string Concise(std::string_view kept, char digit, std::string_view tail) {
  std::string text(kept);
  text += '(';
  text += digit;
  text += ')';
  text += tail;
  return text;
}

// Uncertainties below 9.5e-9: 9.645497(2)E-6, the value's mantissa cut at
// the uncertainty's place.
FormattedValue SmallExponentForm(double value, double uncertainty, float target, char dc) {
  std::string a = WritePicture(uncertainty, "0E+#0", dc);
  if (At(a, 2) == '0') {  // the mantissa came out as 10: 10E-10 is 1E-9
    a = "1E" + std::to_string(NumberFrom(a, 4) + 1);
  }
  const char digit = At(a, 1);
  const int ue = NumberFrom(a, 4);
  const auto mantissaIsTen = [](std::string_view b) { return At(b, 2) == '0'; };
  std::string b = WritePicture(value, "0.000000000E+#0", dc);
  int ve = NumberFrom(b, 14);
  if (!mantissaIsTen(b) && IsDigitFiveToNine(b, ue - ve + 3)) {
    value += PowerOfTen(-ue);
    b = WritePicture(value, "0.000000000E+#0", dc);
    ve = NumberFrom(b, 14);
  }
  if (mantissaIsTen(b)) {
    // "10.000000000E-5" is 10^-4, written as a one and zeros down to the
    // place 10^-ue (at most the ten digits of the mantissa) rather than cut
    // from the two-digit mantissa.
    const int exponent = NumberFrom(b, 15) - 1;
    const std::string one =
        std::string("1") + dc +
        std::string(static_cast<std::size_t>(std::clamp(ue - exponent, 0, 10)), '0');
    return {Concise(one, digit, "E-" + std::to_string(exponent)), StartColumn(target, 1)};
  }
  return {Concise(First(b, ue - ve + 2), digit, "E-" + std::string(From(b, 14))),
          StartColumn(target, 1)};
}

// Uncertainties from 9.5e-9 to below 0.95: 12.011(1), the value cut at the
// decimal place of the uncertainty's digit.
FormattedValue DecimalForm(double value, double uncertainty, float target, char dc) {
  std::string a = WritePicture(uncertainty, "0.00000000000", dc);
  int p = 2;
  while (At(a, p + 1) == '0') {
    ++p;
  }
  // The uncertainty's first significant digit is now at position p + 1, in
  // decimal place p - 1.
  if (IsDigitFiveToNine(a, p + 2)) {
    uncertainty += PowerOfTen(-(p - 1));
    a = WritePicture(uncertainty, "0.00000000000", dc);
    if (At(a, p) == '1') {  // 0.0096 became 0.0106
      --p;
    }
  }
  const char digit = At(a, p + 1);
  std::string b = WritePicture(value, "0.00000000000", dc);
  int v = FindFrom(b, dc, 2);
  if (IsDigitFiveToNine(b, v + p)) {
    value += PowerOfTen(-(p - 1));
    b = WritePicture(value, "0.00000000000", dc);
    v = FindFrom(b, dc, 2);
  }
  return {Concise(First(b, v + p - 1), digit, ""), StartColumn(target, 4 - v)};
}

// Uncertainties from 0.95 to below 9.5: 98(1), the value in whole units.
FormattedValue UnitsForm(double value, double uncertainty, float target, char dc) {
  std::string a = WritePicture(uncertainty, "0.00000", dc);
  if (IsDigitFiveToNine(a, 3)) {
    uncertainty += 1.0;
    a = WritePicture(uncertainty, "0.00000", dc);
  }
  const char digit = At(a, 1);
  std::string b = WritePicture(value, "0.000", dc);
  int v = FindFrom(b, dc, 2);
  if (IsDigitFiveToNine(b, v + 1)) {
    value += 1.0;
    b = WritePicture(value, "0.000", dc);
    v = FindFrom(b, dc, 2);
  }
  return {Concise(First(b, v - 1), digit, ""), StartColumn(target, 4 - v)};
}

// Uncertainties of 9.5 or more: 9.8(1)E2, the value's digits down to the
// uncertainty's place behind one integer digit.
FormattedValue LargeExponentForm(double value, double uncertainty, float target, char dc) {
  std::string a = WritePicture(uncertainty, "#########.0000", dc);
  int w = FindFrom(a, dc, 1);
  // The uncertainty's leading digit is in the place 10^(w - 2).
  if (w == 2 && IsDigitFiveToNine(a, 3)) {
    uncertainty += 1.0;
    a = WritePicture(uncertainty, "#########.0#", dc);
    w = FindFrom(a, dc, 1);
  } else if (w >= 3 && IsDigitFiveToNine(a, 2)) {
    uncertainty += PowerOfTen(w - 2);
    a = WritePicture(uncertainty, "#########.0#", dc);
    w = FindFrom(a, dc, 1);
  }
  const char digit = At(a, 1);
  if (w >= 3) {
    const std::string b = WritePicture(value, "#############.0", dc);
    if (IsDigitFiveToNine(b, FindFrom(b, dc, 3) - w + 2)) {
      value += PowerOfTen(w - 2);
    }
  }
  const std::string b = WritePicture(value, "#############.", dc);
  const int v = FindFrom(b, dc, 3);
  const std::string mantissa =
      std::string(First(b, 1)) + dc + std::string(First(From(b, 2), v - w));
  return {Concise(mantissa, digit, "E" + std::to_string(v - 2)), StartColumn(target, 0)};
}

}  // namespace

FormattedValue FormatWithUncertainty(double value, double uncertainty, float targetColumn,
                                     char decimalChar) {
  if (uncertainty < kSmallBound) {
    return SmallExponentForm(value, uncertainty, targetColumn, decimalChar);
  }
  if (uncertainty < kDecimalBound) {
    return DecimalForm(value, uncertainty, targetColumn, decimalChar);
  }
  if (uncertainty < kUnitsBound) {
    return UnitsForm(value, uncertainty, targetColumn, decimalChar);
  }
  return LargeExponentForm(value, uncertainty, targetColumn, decimalChar);
}

}  // namespace chem

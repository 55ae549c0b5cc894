// SPDX-License-Identifier: MIT
// Numbers here are exact decimal expansions held as digit strings; a number
// picture is read from its pattern text each time it is written, and rounding
// works on the digits. Positions in texts count from 1, as the rules do.

#include "reference_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace reference {
namespace {

// A finite number as 0.<digits> x 10^point; the digits have no leading and no
// trailing zeros, so zero has none (and point 0).
struct Decimal {
  bool negative = false;
  std::string digits;
  // For example 12.011 is digits "12011" with point 2, and 0.002 is "2" with point -2.
  int point = 0;
};

// Cutting zeros off the end leaves the value alone, since the digits stand behind the point: "120"
// with point 3 and "12" with point 3 are both 120. A number that loses all its digits gets point
// 0, the one form of zero.
void DropTrailingZeros(Decimal& number) {
  while (!number.digits.empty() && number.digits.back() == '0') {
    number.digits.pop_back();
  }
  if (number.digits.empty()) {
    number.point = 0;
  }
}

// A finite double is m x 2^e with a whole m below 2^53, so its exact decimal
// expansion is the whole number m x 2^e, or m x 5^-e shifted -e places to
// the right. The product is formed in limbs of nine decimal digits.
Decimal ExactDecimal(double x) {
  constexpr std::uint64_t kLimb = 1000000000;
  int e = 0;
  // The fraction is 0 or in [0.5, 1), so scaling it by 2^53 gives a whole number without rounding;
  // taking 53 off e keeps x = m x 2^e.
  const double fraction = std::frexp(std::fabs(x), &e);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  e -= 53;
  // Least significant limb first. The third starts as 0 because m is below about 9.007e15; leading
  // zeros are cut once the text is joined.
  std::vector<std::uint64_t> limbs = {m % kLimb, m / kLimb % kLimb, m / kLimb / kLimb};
  // The factors used are at most 2^30 and 5^13 (1220703125), so limb x factor + carry stays near
  // 1.2e18 and fits in 64 bits. Larger steps in the loops below would have to keep to that limit.
  const auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % kLimb;
      carry = product / kLimb;
    }
    // The last carry can itself reach 10^9 with a factor of 5^13, so it may need more than one new
    // limb.
    for (; carry > 0; carry /= kLimb) {
      limbs.push_back(carry % kLimb);
    }
  };
  int shift = 0;
  for (; e > 0; e -= std::min(e, 30)) {
    multiply(std::uint64_t{1} << std::min(e, 30));
  }
  // Each factor 2^-1 becomes 5 x 10^-1: the digits are multiplied by 5 and shift counts the
  // tenths. For 0.5, m is 2^52 and e is -53, the product is 5 x 10^52, and 53 digits less a shift
  // of 53 give point 0.
  for (; e < 0; e += std::min(-e, 13)) {
    std::uint64_t power = 1;
    for (int i = 0; i < std::min(-e, 13); ++i) {
      power *= 5;
    }
    multiply(power);
    shift += std::min(-e, 13);
  }
  std::string whole;
  for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
    const std::string part = std::to_string(*limb);
    // Inner limbs need their leading zeros, or the digits after them would move to higher places.
    whole += std::string(9 - part.size(), '0') + part;
  }
  Decimal number;
  number.negative = std::signbit(x);
  const std::size_t first = whole.find_first_not_of('0');
  if (first != std::string::npos) {
    number.digits = whole.substr(first);
    number.point = static_cast<int>(number.digits.size()) - shift;
  }
  DropTrailingZeros(number);
  return number;
}

// One unit more in the last digit, carrying through nines; a carry out of the
// first digit (or a number without digits) gives 1 in the next place up.
void AddUnitToLastDigit(Decimal& number) {
  // "1299" becomes "13" with the same point, and "999" with point 0 becomes "1" with point 1.
  for (std::size_t i = number.digits.size(); i-- > 0;) {
    if (number.digits[i] != '9') {
      ++number.digits[i];
      DropTrailingZeros(number);
      return;
    }
    number.digits[i] = '0';
  }
  number.digits = "1";
  ++number.point;
}

enum class Rounding { kHalfUp, kNearestEven };

// The first `kept` digits stay, the others go with rounding.
Decimal KeepDigits(Decimal number, int kept, Rounding rounding) {
  if (kept >= static_cast<int>(number.digits.size())) {
    return number;
  }
  // The value is then less than a tenth of one unit in the last kept place, so it rounds to zero
  // under both rules. The sign goes too.
  if (kept < 0) {
    return Decimal{};
  }
  const std::string removed = number.digits.substr(static_cast<std::size_t>(kept));
  number.digits.resize(static_cast<std::size_t>(kept));
  bool up = removed[0] >= '5';
  // Trailing zeros are never stored, so a removed part of just "5" is an exact half: "125" kept to
  // two digits gives "12", "135" gives "14". With nothing kept, the digit before counts as an even
  // 0.
  if (rounding == Rounding::kNearestEven && removed == "5") {
    up = !number.digits.empty() && (number.digits.back() - '0') % 2 == 1;
  }
  if (up) {
    AddUnitToLastDigit(number);
  }
  DropTrailingZeros(number);
  return number;
}

// The 16 significant digits that every picture starts from.
Decimal SixteenDigits(double x) {
  return KeepDigits(ExactDecimal(x), 16, Rounding::kNearestEven);
}

// The digit with index i (0 for the leading one) of 0.<digits>; '0' outside.
char DigitAt(const Decimal& number, int i) {
  return i >= 0 && i < static_cast<int>(number.digits.size())
             ? number.digits[static_cast<std::size_t>(i)]
             : '0';
}

std::string Sign(const Decimal& number) {
  // A negative zero, or a negative number rounded away to nothing, gets no minus.
  return number.negative && !number.digits.empty() ? "-" : "";
}

// A '0' after the point is a place that is always written, a '#' one written only if digits reach
// it: "#########.0#" turns 12 into "12.0" and 12.345 into "12.35". Before the point only the last
// pattern character counts, and whole digits are not limited by the pattern's length.
std::string WriteFixedPicture(double x, std::string_view pattern, char separator) {
  const std::size_t pointAt = pattern.find('.');
  const std::string_view integerPart = pattern.substr(0, pointAt);
  const std::string_view fractionPart =
      pointAt == std::string_view::npos ? "" : pattern.substr(pointAt + 1);
  const auto places = static_cast<int>(fractionPart.size());
  const auto zeros = static_cast<int>(std::count(fractionPart.begin(), fractionPart.end(), '0'));
  const Decimal exact = SixteenDigits(x);
  // Rounding happens twice, first to sixteen digits and then to the picture's places. The double
  // nearest 0.15 is slightly below it, becomes "15" in the first step, and so gives 0.2 with one
  // place.
  const Decimal number = KeepDigits(exact, exact.point + places, Rounding::kHalfUp);
  std::string text = Sign(number);
  for (int i = 0; i < number.point; ++i) {
    text += DigitAt(number, i);
  }
  if (number.point <= 0 && !integerPart.empty() && integerPart.back() == '0') {
    text += '0';
  }
  // The separator follows the pattern even with no places after it, so "#############." ends in a
  // bare separator.
  if (pointAt != std::string_view::npos) {
    text += separator;
  }
  const int significantPlaces = static_cast<int>(number.digits.size()) - number.point;
  for (int place = 1; place <= places && (place <= zeros || place <= significantPlaces); ++place) {
    // For 0.002 the point is -2, so places 1 and 2 ask for indexes -2 and -1, which DigitAt
    // answers with '0', and place 3 reaches the '2'.
    text += DigitAt(number, number.point - 1 + place);
  }
  return text;
}

std::string WriteExponentPicture(double x, std::string_view pattern, char separator) {
  const std::string_view mantissa = pattern.substr(0, pattern.find('E'));
  const std::size_t pointAt = mantissa.find('.');
  const int fractionDigits =
      pointAt == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - pointAt - 1);
  const Decimal exact = SixteenDigits(x);
  // Taken before the mantissa is rounded and not adjusted afterwards, so 9.6E-5 under "0E+#0"
  // becomes "10E-5", not "1E-4". Callers test for that two-digit mantissa.
  const int exponent = exact.digits.empty() ? 0 : exact.point - 1;
  const Decimal number = KeepDigits(exact, 1 + fractionDigits, Rounding::kHalfUp);
  // The point grows only when the carry runs out of the first digit.
  const bool roundedToTen = number.point > exact.point;
  std::string text = Sign(number);
  text += roundedToTen ? std::string("10") : std::string(1, DigitAt(number, 0));
  if (pointAt != std::string_view::npos) {
    text += separator;
    for (int i = 1; i <= fractionDigits; ++i) {
      text += roundedToTen ? '0' : DigitAt(number, i);
    }
  }
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  text += std::to_string(std::abs(exponent));
  return text;
}

std::string WritePicture(double x, std::string_view pattern, char separator) {
  return pattern.find('E') != std::string_view::npos ? WriteExponentPicture(x, pattern, separator)
                                                     : WriteFixedPicture(x, pattern, separator);
}

double PowerOfTen(int exponent) {
  return std::strtod(("1e" + std::to_string(exponent)).c_str(), nullptr);
}

// The '\0' outside the text matches no digit, sign or separator, so scans end there without a
// length check.
char CharAt(const std::string& text, int position) {
  return position >= 1 && position <= static_cast<int>(text.size())
             ? text[static_cast<std::size_t>(position - 1)]
             : '\0';
}

bool IsFiveToNine(const std::string& text, int position) {
  const char c = CharAt(text, position);
  return c >= '5' && c <= '9';
}

std::string Left(const std::string& text, int count) {
  return text.substr(0, static_cast<std::size_t>(std::max(count, 0)));
}

std::string FromPosition(const std::string& text, int position) {
  const auto start = static_cast<std::size_t>(std::max(position, 1) - 1);
  return start < text.size() ? text.substr(start) : "";
}

int PositionOf(const std::string& text, char c, int from) {
  for (int position = std::max(from, 1); position <= static_cast<int>(text.size()); ++position) {
    if (CharAt(text, position) == c) {
      return position;
    }
  }
  return 0;
}

// Reads an optional sign and then digits up to the first other character; without digits the
// result is 0.
int WholeNumberFrom(const std::string& text, int position) {
  int sign = 1;
  if (CharAt(text, position) == '-' || CharAt(text, position) == '+') {
    sign = CharAt(text, position) == '-' ? -1 : 1;
    ++position;
  }
  int number = 0;
  for (; CharAt(text, position) >= '0' && CharAt(text, position) <= '9'; ++position) {
    number = number * 10 + (CharAt(text, position) - '0');
  }
  return sign * number;
}

int StartColumn(float target, int offset) {
  return static_cast<int>(std::lround(target + static_cast<float>(offset)));
}

Formatted SmallExponentForm(double value, double uncertainty, float target, char separator) {
  std::string a = WritePicture(uncertainty, "0E+#0", separator);
  // "10E-10" has its sign at position 4, so the exponent is read as -10 and raised to -9: the text
  // becomes "1E-9".
  if (CharAt(a, 2) == '0') {
    a = "1E" + std::to_string(WholeNumberFrom(a, 4) + 1);
  }
  const char digit = CharAt(a, 1);
  // In "2E-9" position 4 lies past the sign, so ue is the magnitude 9; ve is read the same way
  // from the value's text.
  const int ue = WholeNumberFrom(a, 4);
  std::string b = WritePicture(value, "0.000000000E+#0", separator);
  int ve = WholeNumberFrom(b, 14);
  const auto roundedToTen = [&b] { return CharAt(b, 2) == '0'; };
  // Position ue - ve + 2 holds the place 10^-ue, and the digit after it decides. With 1.23456E-5
  // and 2E-9, position 7 holds '6', so 10^-9 is added and the cut after position 6 gives
  // "1.2346(2)E-5".
  if (!roundedToTen() && IsFiveToNine(b, ue - ve + 3)) {
    value += PowerOfTen(-ue);
    b = WritePicture(value, "0.000000000E+#0", separator);
    // The increase can change the exponent, and with it the number of digits to keep.
    ve = WholeNumberFrom(b, 14);
  }
  if (roundedToTen()) {
    // "10.000000000E-5" is 10^-4: a one and zeros down to the place 10^-ue.
    const int magnitude = WholeNumberFrom(b, 15) - 1;
    const std::string zeros(static_cast<std::size_t>(std::clamp(ue - magnitude, 0, 10)), '0');
    return {
        "1" + std::string(1, separator) + zeros + "(" + digit + ")E-" + std::to_string(magnitude),
        StartColumn(target, 1)};
  }
  return {Left(b, ue - ve + 2) + "(" + digit + ")E-" + FromPosition(b, 14), StartColumn(target, 1)};
}

Formatted DecimalForm(double value, double uncertainty, float target, char separator) {
  std::string a = WritePicture(uncertainty, "0.00000000000", separator);
  // Ends with p + 1 at the first nonzero digit, whose place is 10^-(p - 1): for 0.002 p is 4 and
  // the place 10^-3.
  int p = 2;
  while (CharAt(a, p + 1) == '0') {
    ++p;
  }
  if (IsFiveToNine(a, p + 2)) {
    uncertainty += PowerOfTen(-(p - 1));
    a = WritePicture(uncertainty, "0.00000000000", separator);
    // 0.0096 grows to 0.0106, so its leading digit has moved one position to the left.
    if (CharAt(a, p) == '1') {
      --p;
    }
  }
  const char digit = CharAt(a, p + 1);
  std::string b = WritePicture(value, "0.00000000000", separator);
  int v = PositionOf(b, separator, 2);
  // With 18.01528 and 0.00033, v is 3 and p is 5; position 8 holds '8', so 0.0001 is added and
  // seven characters remain: "18.0153(3)".
  if (IsFiveToNine(b, v + p)) {
    value += PowerOfTen(-(p - 1));
    b = WritePicture(value, "0.00000000000", separator);
    v = PositionOf(b, separator, 2);
  }
  // The offset falls as the whole part grows, which keeps the separator in column target + 3.
  return {Left(b, v + p - 1) + "(" + digit + ")", StartColumn(target, 4 - v)};
}

Formatted UnitsForm(double value, double uncertainty, float target, char separator) {
  std::string a = WritePicture(uncertainty, "0.00000", separator);
  if (IsFiveToNine(a, 3)) {
    uncertainty += 1.0;
    a = WritePicture(uncertainty, "0.00000", separator);
  }
  const char digit = CharAt(a, 1);
  std::string b = WritePicture(value, "0.000", separator);
  int v = PositionOf(b, separator, 2);
  if (IsFiveToNine(b, v + 1)) {
    value += 1.0;
    b = WritePicture(value, "0.000", separator);
    // 99.6 becomes 100.6, which moves the separator.
    v = PositionOf(b, separator, 2);
  }
  return {Left(b, v - 1) + "(" + digit + ")", StartColumn(target, 4 - v)};
}

Formatted LargeExponentForm(double value, double uncertainty, float target, char separator) {
  std::string a = WritePicture(uncertainty, "#########.0000", separator);
  int w = PositionOf(a, separator, 1);
  if (w == 2 && IsFiveToNine(a, 3)) {
    uncertainty += 1.0;
    a = WritePicture(uncertainty, "#########.0#", separator);
    w = PositionOf(a, separator, 1);
  } else if (w >= 3 && IsFiveToNine(a, 2)) {
    // The leading digit of w - 1 whole digits has the place 10^(w - 2): 26 becomes 36 and gives
    // '3', while 96 becomes 106, gains a digit and gives '1'.
    uncertainty += PowerOfTen(w - 2);
    a = WritePicture(uncertainty, "#########.0#", separator);
    w = PositionOf(a, separator, 1);
  }
  const char digit = CharAt(a, 1);
  if (w >= 3) {
    const std::string b = WritePicture(value, "#############.0", separator);
    if (IsFiveToNine(b, PositionOf(b, separator, 3) - w + 2)) {
      value += PowerOfTen(w - 2);
    }
  }
  const std::string b = WritePicture(value, "#############.", separator);
  const int v = PositionOf(b, separator, 3);
  // For 1236 with 26, the value was raised to 1246, v is 5 and w is 3, which gives "1.24(3)E3".
  return {Left(b, 1) + separator + Left(FromPosition(b, 2), v - w) + "(" + digit + ")E" +
              std::to_string(v - 2),
          StartColumn(target, 0)};
}

}  // namespace

Formatted FormatWithUncertainty(double value, double uncertainty, float targetColumn,
                                char decimalChar) {
  // A float just under 0.95, widened without change. Below it a leading 9 in the first decimal
  // place is not rounded up, so DecimalForm never has to carry into the units.
  const double decimalBound = std::bit_cast<float>(std::uint32_t{0x3F733333});
  if (uncertainty < 9.5e-9) {
    return SmallExponentForm(value, uncertainty, targetColumn, decimalChar);
  }
  if (uncertainty < decimalBound) {
    return DecimalForm(value, uncertainty, targetColumn, decimalChar);
  }
  if (uncertainty < 9.5) {
    return UnitsForm(value, uncertainty, targetColumn, decimalChar);
  }
  return LargeExponentForm(value, uncertainty, targetColumn, decimalChar);
}

}  // namespace reference

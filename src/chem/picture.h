// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chem {

// A finite double as 16 significant decimal digits, rounded to nearest, with
// trailing zeros removed: the leading digit, digits[0], stands in the place
// 10^exponent. Zero has no digits and exponent 0.
struct DecimalDigits {
  static constexpr int kMaxDigits = 16;

  bool negative = false;
  std::int16_t count = 0;
  std::int16_t exponent = 0;
  std::array<char, kMaxDigits> digits{};

  // The digit in the place 10^place; '0' beyond the digit string.
  char DigitAt(int place) const {
    const int index = exponent - place;
    return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
  }
};

DecimalDigits ToDecimalDigits(double finite);

// Rounds the digit string half up to the place 10^lastPlace. A carry through
// nines gains a leading digit; a number whose leading digit lies below
// 10^(lastPlace - 1) becomes zero.
void RoundToPlace(DecimalDigits& number, int lastPlace);

// A number picture: integer placeholders ('#' or '0'), an optional point,
// '0' then '#' fraction placeholders, and optionally the exponent part "E+#0"
// (sign always written, the exponent without leading zeros).
struct NumberPicture {
  bool integerZero = false;  // the last integer placeholder is '0'
  bool point = false;
  std::int16_t fractionZeros = 0;
  std::int16_t fractionHashes = 0;
  bool exponent = false;

  // From a pattern such as "#########.0#" or "0.000000000E+#0".
  constexpr NumberPicture(const char* pattern) {  // NOLINT(google-explicit-constructor)
    const std::string_view text(pattern);
    std::size_t i = 0;
    for (; i < text.size() && (text[i] == '#' || text[i] == '0'); ++i) {
      integerZero = text[i] == '0';
    }
    if (i < text.size() && text[i] == '.') {
      point = true;
      ++i;
    }
    for (; i < text.size() && text[i] == '0'; ++i) {
      ++fractionZeros;
    }
    for (; i < text.size() && text[i] == '#'; ++i) {
      ++fractionHashes;
    }
    exponent = i < text.size() && text[i] == 'E';
  }
};

// Writes x with the picture, decimalChar as the separator; rounding works on
// the 16-digit string of x. An exponent picture's mantissa is rounded to its
// number of digits, and a carry out of it writes the mantissa as 10 and keeps
// the exponent of the unrounded leading digit. NaN and infinities give "nan"
// and "inf", with a sign when negative.
std::string WritePicture(double x, const NumberPicture& picture, char decimalChar);

// The double nearest to 10^exponent (0 and infinity beyond the range).
double PowerOfTen(int exponent);

}  // namespace chem

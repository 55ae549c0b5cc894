// SPDX-License-Identifier: MIT
#include "chem/picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace chem {
namespace {

void DropTrailingZeros(DecimalDigits& number) {
  while (number.count > 0 && number.digits[static_cast<std::size_t>(number.count - 1)] == '0') {
    --number.count;
  }
  if (number.count == 0) {
    number.exponent = 0;
  }
}

// Adds one unit to the last digit; the nines it carries through are dropped
// as trailing zeros, and a carry out of the leading digit leaves a 1 in the
// next place up.
void AddUnitToLastDigit(DecimalDigits& number) {
  int i = number.count - 1;
  while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
    --i;
  }
  if (i < 0) {
    number.digits[0] = '1';
    number.count = 1;
    ++number.exponent;
  } else {
    ++number.digits[static_cast<std::size_t>(i)];
    number.count = static_cast<std::int16_t>(i + 1);
  }
}

// Copies the digits of the places 10^from down to 10^to into `text` from
// index `at` on; places outside the digit string keep the text's '0'.
void CopyPlaces(std::string& text, std::size_t at, const DecimalDigits& number, int from, int to) {
  // digits[i] stands in the place 10^(exponent - i).
  const int first = std::max(number.exponent - from, 0);
  const int end = std::min(number.exponent - to + 1, static_cast<int>(number.count));
  if (first < end) {
    std::copy(number.digits.begin() + first, number.digits.begin() + end,
              text.begin() + static_cast<std::ptrdiff_t>(at) + (first - (number.exponent - from)));
  }
}

// '0' fraction places always show a digit; '#' ones only down to the last
// digit other than zero.
int ShownDecimals(const DecimalDigits& rounded, const NumberPicture& picture, int lastPlace) {
  const int lowestDigit = rounded.count > 0 ? rounded.exponent - rounded.count + 1 : 0;
  return std::max<int>(picture.fractionZeros, -std::max(lowestDigit, lastPlace));
}

// Each writer sizes the text filled with '0' first, then puts in the sign,
// the digits of the rounded number, the separator and the exponent.
std::string WriteFixedPicture(DecimalDigits& rounded, const NumberPicture& picture, char dc) {
  const int lastPlace = -(picture.fractionZeros + picture.fractionHashes);
  RoundToPlace(rounded, lastPlace);
  const bool sign = rounded.negative && rounded.count > 0;
  const bool belowOne = rounded.count == 0 || rounded.exponent < 0;
  const int integerDigits = belowOne ? (picture.integerZero ? 1 : 0) : rounded.exponent + 1;
  const int decimals = ShownDecimals(rounded, picture, lastPlace);
  std::string text(static_cast<std::size_t>(sign + integerDigits + picture.point + decimals), '0');
  std::size_t at = 0;
  if (sign) {
    text[at++] = '-';
  }
  if (!belowOne) {
    CopyPlaces(text, at, rounded, rounded.exponent, 0);
  }
  at += static_cast<std::size_t>(integerDigits);
  if (picture.point) {
    text[at++] = dc;
  }
  CopyPlaces(text, at, rounded, -1, -decimals);
  return text;
}

std::string WriteExponentPicture(DecimalDigits& rounded, const NumberPicture& picture, char dc) {
  const int leading = rounded.exponent;  // the exponent written, also after a carry
  const int lastPlace = leading - picture.fractionZeros;
  RoundToPlace(rounded, lastPlace);
  const bool sign = rounded.negative && rounded.count > 0;
  const int mantissaDigits = rounded.exponent - leading + 1;  // "10" after a carry
  const std::string exponent = std::to_string(std::abs(leading));
  std::string text(
      static_cast<std::size_t>(sign + mantissaDigits + picture.point + picture.fractionZeros + 2) +
          exponent.size(),
      '0');
  std::size_t at = 0;
  if (sign) {
    text[at++] = '-';
  }
  CopyPlaces(text, at, rounded, rounded.exponent, leading);
  at += static_cast<std::size_t>(mantissaDigits);
  if (picture.point) {
    text[at++] = dc;
    CopyPlaces(text, at, rounded, leading - 1, lastPlace);
    at += static_cast<std::size_t>(picture.fractionZeros);
  }
  text[at++] = 'E';
  text[at++] = leading < 0 ? '-' : '+';
  text.replace(at, exponent.size(), exponent);
  return text;
}

}  // namespace

DecimalDigits ToDecimalDigits(double finite) {
  // "[-]d.ddddddddddddddde[+-]dd[d]"
  constexpr int kFractionDigits = DecimalDigits::kMaxDigits - 1;
  char text[32];
  // Sign, digit, point, the fraction digits, "e-" and three exponent digits:
  // to_chars never runs out of room.
  static_assert(sizeof text >= 3 + kFractionDigits + 5);
  const char* end = std::to_chars(text, text + sizeof text, finite, std::chars_format::scientific,
                                  kFractionDigits)
                        .ptr;
  DecimalDigits number;
  const char* p = text;
  number.negative = *p == '-';
  p += number.negative ? 1 : 0;
  number.digits[0] = p[0];
  std::copy(p + 2, p + 2 + kFractionDigits, number.digits.begin() + 1);
  const char* sign = p + 2 + kFractionDigits + 1;
  int magnitude = 0;
  for (const char* digit = sign + 1; digit < end; ++digit) {
    magnitude = magnitude * 10 + (*digit - '0');
  }
  number.exponent = static_cast<std::int16_t>(*sign == '-' ? -magnitude : magnitude);
  number.count = DecimalDigits::kMaxDigits;
  DropTrailingZeros(number);
  return number;
}

void RoundToPlace(DecimalDigits& number, int lastPlace) {
  const int kept = number.exponent - lastPlace + 1;
  if (kept >= number.count) {
    return;
  }
  const bool up = kept >= 0 && number.digits[static_cast<std::size_t>(kept)] >= '5';
  number.count = static_cast<std::int16_t>(std::max(kept, 0));
  if (up) {
    AddUnitToLastDigit(number);
  }
  DropTrailingZeros(number);
}

std::string WritePicture(double x, const NumberPicture& picture, char decimalChar) {
  if (!std::isfinite(x)) {
    return std::string(std::signbit(x) ? "-" : "") + (std::isnan(x) ? "nan" : "inf");
  }
  DecimalDigits digits = ToDecimalDigits(x);
  return picture.exponent ? WriteExponentPicture(digits, picture, decimalChar)
                          : WriteFixedPicture(digits, picture, decimalChar);
}

double PowerOfTen(int exponent) {
  constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kLargestExact = 22;
  if (std::abs(exponent) <= kLargestExact) {
    // A quotient of two exact doubles is correctly rounded.
    return exponent >= 0 ? kExact[exponent] : 1.0 / kExact[-exponent];
  }
  // Beyond the exact powers a decimal conversion rounds correctly; pow does not.
  char text[16] = {'1', 'e'};
  // "1e", the sign and the digits of any int.
  static_assert(sizeof text >= 2 + 1 + std::numeric_limits<int>::digits10 + 1);
  const char* end = std::to_chars(text + 2, text + sizeof text, exponent).ptr;
  double power = 0.0;
  if (std::from_chars(text, end, power).ec == std::errc::result_out_of_range) {
    power = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return power;
}

}  // namespace chem

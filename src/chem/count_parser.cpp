// SPDX-License-Identifier: MIT
#include "chem/count_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "chem/nearest_integer.h"

namespace chem {
namespace {

// Turns the start of a typed text into a double, and from that into a checked 32-bit count.
// NumericPrefix cuts out the longest numeric part, from_chars converts it without its sign, and
// Overflows settles what an out-of-range result becomes. ParseCount rounds that double before
// testing the range, so 2147483647.4 still reads as 2147483647.
bool IsLeadingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
  }
  return i;
}

// The extent of [+-]? digits* ('.' digits*)? ([eE][+-]?digits+)? starting at
// `start`; empty when the mantissa has no digit.
std::string_view NumericPrefix(std::string_view text, std::size_t start) {
  std::size_t i = start;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  const std::size_t integerEnd = SkipDigits(text, i);
  bool anyDigit = integerEnd > i;
  i = integerEnd;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, i + 1);
    // Digits on either side of the point suffice: "5." and ".5" are numbers, "." is not.
    anyDigit = anyDigit || fractionEnd > i + 1;
    i = fractionEnd;
  }
  if (!anyDigit) {
    return {};
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    const std::size_t exponentEnd = SkipDigits(text, j);
    // An exponent mark without digits is left out, so "12e+" reads as 12.
    if (exponentEnd > j) {
      i = exponentEnd;
    }
  }
  return text.substr(start, i - start);
}

// Whether a number that from_chars finds out of range is too large (rather
// than too small): the place of its first non-zero digit plus its exponent.
bool Overflows(std::string_view number) {
  long long place = 0;
  bool seenNonZero = false;
  bool inFraction = false;
  std::size_t i = 0;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    const char c = number[i];
    if (c == '.') {
      inFraction = true;
    } else if (IsDigit(c)) {
      if (!seenNonZero && c != '0') {
        seenNonZero = true;
      }
      // "123" gives place 3 and "0.001" gives -2, so "0.001e5" sums to 3, above 0 and thus too
      // large rather than too small.
      if (seenNonZero && !inFraction) {
        ++place;
      } else if (!seenNonZero && inFraction) {
        --place;
      }
    }
  }
  long long exponent = 0;
  const bool negativeExponent = i + 1 < number.size() && number[i + 1] == '-';
  for (++i; i < number.size(); ++i) {
    if (IsDigit(number[i])) {
      // The cap keeps a long run of exponent digits from overflowing the sum.
      exponent = std::min(exponent * 10 + (number[i] - '0'), 1LL << 40);
    }
  }
  return place + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

double ParseLeadingNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsLeadingSpace(text[start])) {
    ++start;
  }
  std::string_view number = NumericPrefix(text, start);
  if (number.empty()) {
    return 0.0;
  }
  const bool negative = number.front() == '-';
  // from_chars rejects a leading '+', so the sign is cut here and put back on the result.
  if (number.front() == '+' || number.front() == '-') {
    number.remove_prefix(1);
  }
  double magnitude = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), magnitude);
  // from_chars leaves magnitude unchanged when out of range, so infinity or 0 must be set here.
  if (result.ec == std::errc::result_out_of_range) {
    magnitude = Overflows(number) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -magnitude : magnitude;
}

CountReading ParseCount(std::string_view text) {
  const double rounded = NearestInteger(ParseLeadingNumber(text));
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  CountReading reading;
  // Infinity fails this test too, so the cast below only sees values that fit.
  if (!(rounded >= kLowest && rounded <= kHighest)) {
    reading.tooLarge = true;
    return reading;
  }
  reading.value = static_cast<std::int32_t>(rounded);
  return reading;
}

}  // namespace chem

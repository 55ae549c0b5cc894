#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Reading and writing texts by 1-based character positions, as the
// value-with-uncertainty rules state them, shared by the formatter and by the
// tests' literal rendering of those rules.
namespace chem::text {

// Case bounds, compared in double: below kSmallBound the small exponent form,
// below kDecimalBound (the float nearest 0.95, taken exactly) the decimal form,
// below kUnitsBound the units form, otherwise the large exponent form.
constexpr double kSmallBound = 9.5e-9;
constexpr double kDecimalBound = static_cast<double>(0.95f);
constexpr double kUnitsBound = 9.5;

// Positions count from 1 at the left of a text. Every access is guarded: a
// position outside the text reads as '\0', which is no digit and no separator.
inline char At(std::string_view text, int position) {
  return position >= 1 && static_cast<std::size_t>(position) <= text.size()
             ? text[static_cast<std::size_t>(position - 1)]
             : '\0';
}

inline bool IsDigitFiveToNine(std::string_view text, int position) {
  const char c = At(text, position);
  return c >= '5' && c <= '9';
}

// The position of the first `c` at or after `from`; 0 when there is none.
inline int FindFrom(std::string_view text, char c, int from) {
  const std::size_t start = from < 1 ? 0 : static_cast<std::size_t>(from - 1);
  const std::size_t found = text.find(c, start);
  return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// The first `count` characters; all of them when the text is shorter.
inline std::string_view First(std::string_view text, int count) {
  return count <= 0 ? std::string_view{} : text.substr(0, static_cast<std::size_t>(count));
}

// The characters from `position` to the end.
inline std::string_view From(std::string_view text, int position) {
  const std::size_t start = position < 1 ? 0 : static_cast<std::size_t>(position - 1);
  return start >= text.size() ? std::string_view{} : text.substr(start);
}

// The signed whole number written from `position` to the end: an optional
// sign and digits; 0 when no digit follows. Bounded so that it cannot overflow.
inline int NumberFrom(std::string_view text, int position) {
  std::string_view rest = From(text, position);
  bool negative = false;
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  constexpr int kLimit = 100000;
  int magnitude = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') {
      break;
    }
    magnitude = std::min(kLimit, magnitude * 10 + (c - '0'));
  }
  return negative ? -magnitude : magnitude;
}

// Appends a character read by At(); a position beyond the text adds nothing.
inline void AppendPresent(std::string& text, char c) {
  if (c != '\0') {
    text += c;
  }
}

inline void AppendWholeNumber(std::string& text, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

// target + offset in single precision, rounded to the nearest 16-bit column.
inline std::int16_t StartColumn(float target, int offset) {
  const float column = target + static_cast<float>(offset);
  constexpr float kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr float kHighest = std::numeric_limits<std::int16_t>::max();
  if (!(column >= kLowest)) {
    return std::numeric_limits<std::int16_t>::min();
  }
  if (column > kHighest) {
    return std::numeric_limits<std::int16_t>::max();
  }
  return static_cast<std::int16_t>(std::nearbyint(column));
}

}  // namespace chem::text

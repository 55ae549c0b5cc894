// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace spectra {

// One measured peak of an ion: its m/z and its intensity on any scale.
struct MeasuredPeak {
  double mz = 0.0;         // > 0, finite
  double intensity = 0.0;  // >= 0, finite
};

// The most peaks one measurement may give.
inline constexpr std::int32_t kMaxMeasuredPeaks = 1000;

enum class PeaksFault : std::int16_t {
  kSyntax,             // not a number where one belongs, or a separator missing
  kNotFinite,          // nan, inf, or beyond the range of a double
  kNotPositiveMz,      // an m/z of 0 or less
  kNegativeIntensity,  // an intensity below 0
  kNoPeaks,            // nothing but blanks and comments
  kNoIntensity,        // every intensity 0
  kTooManyPeaks,       // more than kMaxMeasuredPeaks
};

struct PeaksError {
  PeaksFault fault = PeaksFault::kSyntax;
  std::int32_t line = 0;    // 1-based in the lines' form; 0 in the inline form
  std::int16_t column = 0;  // 1-based, in characters, within the line
  std::string message;      // lower case, its place included: "line 3: ... at column 9"
};

// Peaks written as "MZ:INTENSITY,MZ:INTENSITY,...", blanks allowed around
// the separators; the numbers with a decimal point (std::from_chars), never
// a comma. False, with `error` set and `peaks` empty, for text that does not read.
bool ReadInlinePeaks(std::string_view text, std::vector<MeasuredPeak>& peaks, PeaksError& error);

// Peaks written one a line as "MZ INTENSITY" (blanks or tabs between, a
// carriage return before the line's end allowed); blank lines and lines
// starting with '#' are skipped.
bool ReadPeakLines(std::string_view text, std::vector<MeasuredPeak>& peaks, PeaksError& error);

}  // namespace spectra

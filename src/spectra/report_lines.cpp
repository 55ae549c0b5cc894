// SPDX-License-Identifier: MIT
#include "spectra/report_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace spectra {
namespace {

// Builds report text from numbers and element symbols, keeping no state between calls. Values are
// printed through Fixed, which puts in the decimal separator, and Concise appends an uncertainty
// in parentheses. AnalysisLine first scans the whole list to settle which elements count, then
// asks Listed about each one.
bool Listed(const ElementPercent& element, bool byFound, bool anyUsual) {
  if (byFound) {
    return element.found.has_value();
  }
  const bool usual = element.symbol == "C" || element.symbol == "H" || element.symbol == "N" ||
                     element.symbol == "S";
  return usual || !anyUsual;
}

}  // namespace

std::string Fixed(double value, int decimals, char decimalChar) {
  char buffer[64];
  // to_chars ignores the locale and writes a point, which the last step swaps for the wanted
  // separator.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  // Tested on the rounded text and before the point is replaced: -0.004 at two places becomes
  // 0.00, while -0.006 stays -0.01.
  if (text.find_first_not_of("-0.") == std::string::npos && !text.empty() && text[0] == '-') {
    text.erase(0, 1);  // no "-0.00"
  }
  std::replace(text.begin(), text.end(), '.', decimalChar);
  return text;
}

std::string Concise(double value, double uncertainty, int plainDecimals, char decimalChar) {
  // The negated comparison also catches a NaN uncertainty, which has no logarithm to work with
  // below.
  if (!(uncertainty > 0.0) || !std::isfinite(uncertainty) || !std::isfinite(value)) {
    return Fixed(value, plainDecimals, decimalChar);
  }
  // The decimal place of the leading digit: 0.023 gives exponent -2 and digit 2, so 10.66 prints
  // as 10.66(2).
  int exponent = static_cast<int>(std::floor(std::log10(uncertainty)));
  long digit = std::lround(uncertainty / std::pow(10.0, exponent));
  // Rounding can carry into the next place: 0.0096 gives exponent -3 and digit 10, which becomes
  // digit 1 at exponent -2.
  if (digit >= 10) {
    digit = 1;
    ++exponent;
  }
  // From 1 upwards the value is rounded to the digit's own place: 1234 with 23 prints as 1230(20).
  if (exponent >= 0) {
    const double unit = std::pow(10.0, exponent);
    return Fixed(std::round(value / unit) * unit, 0, decimalChar) + "(" +
           std::to_string(static_cast<long long>(digit * unit)) + ")";
  }
  const int decimals = std::min(-exponent, 17);
  return Fixed(value, decimals, decimalChar) + "(" + std::to_string(digit) + ")";
}

std::string AnalysisLine(std::string_view hill, const std::vector<ElementPercent>& percents,
                         char decimalChar) {
  const bool byFound = std::any_of(percents.begin(), percents.end(),
                                   [](const ElementPercent& e) { return e.found.has_value(); });
  const bool anyUsual = std::any_of(percents.begin(), percents.end(),
                                    [](const ElementPercent& e) { return Listed(e, false, true); });
  std::string calcd;
  std::string found;
  for (const ElementPercent& element : percents) {
    if (!Listed(element, byFound, anyUsual)) {
      continue;
    }
    // Taken before calcd grows, and valid for both lists: once any value is found, only elements
    // with one get this far, so the lists stay in step.
    const char* separator = calcd.empty() ? "" : "; ";
    calcd +=
        separator + std::string(element.symbol) + ", " + Fixed(element.percent, 2, decimalChar);
    if (element.found) {
      found +=
          separator + std::string(element.symbol) + ", " + Fixed(*element.found, 2, decimalChar);
    }
  }
  std::string line = "Anal. Calcd for " + std::string(hill) + ": " + calcd + ".";
  if (byFound) {
    line += " Found: " + found + ".";
  }
  return line;
}

std::string HrmsLine(std::string_view ionisation, const AdductNotation& adduct,
                     std::string_view ionHill, double mz, std::optional<double> found,
                     char decimalChar) {
  std::string line = "HRMS (" + std::string(ionisation) + ") m/z: " + SpelledForReport(adduct) +
                     " Calcd for " + std::string(ionHill) + " " + Fixed(mz, 4, decimalChar);
  if (found) {
    line += "; Found " + Fixed(*found, 4, decimalChar);
  }
  return line + ".";
}

}  // namespace spectra

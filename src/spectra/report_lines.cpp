// SPDX-License-Identifier: MIT
#include "spectra/report_lines.h"

#include <algorithm>

#include "text/number_text.h"

namespace spectra {
namespace {

bool Listed(const ElementPercent& element, bool byFound, bool anyUsual) {
  if (byFound) {
    return element.found.has_value();
  }
  const bool usual = element.symbol == "C" || element.symbol == "H" || element.symbol == "N" ||
                     element.symbol == "S";
  return usual || !anyUsual;
}

}  // namespace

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
    const char* separator = calcd.empty() ? "" : "; ";
    calcd += separator + std::string(element.symbol) + ", " +
             text::Fixed(element.percent, 2, decimalChar).str();
    if (element.found) {
      found += separator + std::string(element.symbol) + ", " +
               text::Fixed(*element.found, 2, decimalChar).str();
    }
  }
  std::string line = "Anal. Calcd for " + std::string(hill) + ": " + calcd + ".";
  if (byFound) {
    line += " Found: " + found + ".";
  }
  return line;
}

std::string HrmsLine(std::string_view ionisation, std::string_view spelledAdduct,
                     std::string_view ionHill, double mz, std::optional<double> found,
                     char decimalChar) {
  std::string line = "HRMS (" + std::string(ionisation) + ") m/z: " + std::string(spelledAdduct) +
                     " Calcd for " + std::string(ionHill) + " " +
                     text::Fixed(mz, 4, decimalChar).str();
  if (found) {
    line += "; Found " + text::Fixed(*found, 4, decimalChar).str();
  }
  return line + ".";
}

}  // namespace spectra

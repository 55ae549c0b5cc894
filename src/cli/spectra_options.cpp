// SPDX-License-Identifier: MIT
#include "cli/spectra_options.h"

#include <charconv>
#include <cmath>

#include "chem/abbreviations.h"
#include "chem/element_table.h"
#include "cli/spectra_adapter.h"
#include "text/escaped.h"

namespace cli {
namespace {

// A whole argument as a finite number with "." as its decimal point.
bool ReadNumber(std::string_view text, double& value) {
  // from_chars does not depend on the locale, but it stops at the first character it cannot use
  // and also reads "inf" and "nan". The checks on the end pointer and on isfinite turn down "1.5x"
  // and those two.
  if (text.empty() || text.front() == '+') {
    return false;
  }
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         std::isfinite(value);
}

std::string Quoted(std::string_view outside) {
  return "'" + text::Escaped(outside) + "'";
}

bool ReadIons(std::string_view list, SpectraRequest& request, std::string& message) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    spectra::Adduct adduct;
    std::string error;
    if (!ReadAdduct(list.substr(start, comma - start), adduct, error)) {
      message = "--ion: " + error;
      return false;
    }
    request.analysis.ions.push_back(std::move(adduct));
    start = comma + 1;
  }
  return true;
}

bool IsElementSymbol(std::string_view symbol) {
  if (symbol.empty() || symbol.size() > 2) {
    return false;
  }
  // Table keys are three characters wide, padded with spaces: "C" is looked up as "C" and two
  // spaces. The length check above means that resize only pads and never cuts.
  std::string key(symbol);
  key.resize(3, ' ');
  const std::int16_t index = chem::FindKey(key);
  // The elements come first in the table, the groups and residues after them.
  const auto elements = chem::ElementEntries().size() - chem::Abbreviations().size();
  return index >= 0 && static_cast<std::size_t>(index) < elements;
}

bool ReadFoundPercents(std::string_view list, SpectraRequest& request, std::string& message) {
  std::vector<spectra::FoundPercent> found;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view pair = list.substr(start, comma - start);
    const std::size_t colon = pair.find(':');
    double percent = 0.0;
    if (colon == std::string_view::npos || !IsElementSymbol(pair.substr(0, colon)) ||
        !ReadNumber(pair.substr(colon + 1), percent) || percent < 0.0 || percent > 100.0) {
      message = "--found: " + Quoted(pair) +
                " is not SYMBOL:PERCENT with a percent from 0 to 100, as in C:66.95";
      return false;
    }
    for (const spectra::FoundPercent& earlier : found) {
      if (earlier.symbol == pair.substr(0, colon)) {
        message = "--found names " + earlier.symbol + " twice";
        return false;
      }
    }
    found.push_back({std::string(pair.substr(0, colon)), percent});
    start = comma + 1;
  }
  request.analysis.foundPercents = std::move(found);
  request.ea = true;
  return true;
}

bool ReadFound(std::string_view argument, SpectraRequest& request, std::string& message) {
  if (argument.find(':') != std::string_view::npos) {
    if (!request.analysis.foundPercents.empty()) {
      message = "--found with percentages is given twice";
      return false;
    }
    return ReadFoundPercents(argument, request, message);
  }
  double mz = 0.0;
  if (!ReadNumber(argument, mz) || !(mz > 0.0)) {
    message = "--found: " + Quoted(argument) +
              " is neither an m/z (180.1021) nor percentages (C:66.95,H:7.35)";
    return false;
  }
  if (request.analysis.foundMz) {
    message = "--found with an m/z is given twice";
    return false;
  }
  request.analysis.foundMz = mz;
  return true;
}

// Stores the number only when it lies in the range, so a refused argument leaves the default in
// value. The upper bound itself is allowed; zero is allowed only with includeZero.
bool ReadBounded(std::string_view argument, const char* name, bool includeZero, double upper,
                 double& value, std::string& message) {
  double number = 0.0;
  const bool read = ReadNumber(argument, number);
  if (!read || number > upper || number < 0.0 || (!includeZero && number == 0.0)) {
    // For --threshold=0 this reads "--threshold: '0' is not a number above 0 up to 100". An
    // infinite bound is left out of the text, because converting infinity to int is undefined.
    message = std::string(name) + ": " + Quoted(argument) + " is not a number " +
              (includeZero ? "from 0" : "above 0") +
              (std::isinf(upper) ? std::string() : " up to " + std::to_string(int(upper)));
    return false;
  }
  value = number;
  return true;
}

// The comparison is exact, so "esi" in small letters is refused.
bool ReadIonisation(std::string_view argument, SpectraRequest& request, std::string& message) {
  for (const char* known : {"ESI", "APCI", "EI", "MALDI"}) {
    if (argument == known) {
      request.ionisation = known;
      return true;
    }
  }
  message = "--ionisation: " + Quoted(argument) + " is not one of ESI, APCI, EI, MALDI";
  return false;
}

}  // namespace

bool AsksForSpectra(const SpectraRequest& request) {
  const spectra::AnalysisRequest& analysis = request.analysis;
  return !analysis.ions.empty() || analysis.pattern || request.ea || request.report ||
         analysis.foundMz.has_value();
}

// Relies on the spectra options having consecutive values with kIonOption first and
// kIonisationOption last; one added outside that range would not reach ReadSpectraOption.
bool IsSpectraOption(int option) {
  return option >= kIonOption && option <= kIonisationOption;
}

bool ReadSpectraOption(int option, const char* argument, SpectraRequest& request,
                       std::string& message) {
  const std::string_view text = argument != nullptr ? argument : "";
  const double kUnbounded = INFINITY;
  switch (option) {
    case kIonOption:
      return ReadIons(text, request, message);
    case kPatternOption:
      request.analysis.pattern = true;
      return true;
    case kFineOption:
      request.analysis.pattern = request.analysis.patternRequest.fine = true;
      return true;
    case kThresholdOption:
      return ReadBounded(text, "--threshold", false, 100.0,
                         request.analysis.patternRequest.thresholdPercent, message);
    case kResolutionOption:
      request.analysis.pattern = request.analysis.patternRequest.fine = true;
      return ReadBounded(text, "--resolution", false, kUnbounded,
                         request.analysis.patternRequest.resolution, message);
    case kFoundOption:
      return ReadFound(text, request, message);
    case kEaOption:
      request.ea = true;
      return true;
    case kToleranceOption:
      return ReadBounded(text, "--tolerance", true, 100.0, request.analysis.tolerance, message);
    case kReportOption:
      request.report = true;
      return true;
    case kIonisationOption:
      return ReadIonisation(text, request, message);
    default:
      return false;
  }
}

std::string CheckSpectraRequest(const SpectraRequest& request, std::string_view formatOption) {
  if (!AsksForSpectra(request)) {
    return {};
  }
  if (formatOption == "--mass" || formatOption == "--print") {
    return "--ion, --pattern, --ea, --found and --report cannot be combined with " +
           std::string(formatOption);
  }
  if (request.report && !formatOption.empty()) {
    return "--report cannot be combined with " + std::string(formatOption);
  }
  if (request.analysis.foundMz && request.analysis.ions.size() != 1) {
    return "--found with an m/z needs exactly one --ion";
  }
  if (request.analysis.pattern && request.analysis.ions.size() > 1) {
    return "--pattern takes at most one --ion";
  }
  if (formatOption == "--tsv" && request.ea &&
      (request.analysis.pattern || !request.analysis.ions.empty())) {
    return "--tsv writes either --ea or --ion and --pattern";
  }
  return {};
}

// Printed between kHelp and kHelpTail, so it has neither a heading nor a closing text of its own.
const char* const kSpectraHelp =
    "      --ion=ADDUCT     the m/z of an ion, e.g. --ion='[M+H]+'; repeatable or a\n"
    "                       comma list: [M+Na]+, [M+2H]2+, [2M+H]+, [M-H]-\n"
    "      --pattern        the isotope pattern, e.g. --pattern C8H10N4O2\n"
    "      --fine           each isotopologue apart, e.g. --fine --threshold=1 CH4\n"
    "      --threshold=PERCENT  peaks down to PERCENT of the highest (default 0.01),\n"
    "                       e.g. --threshold=1\n"
    "      --resolution=R   the fine structure merged at resolving power R (m/dm),\n"
    "                       e.g. --resolution=60000\n"
    "      --found=MZ       the measured m/z of the one --ion, e.g. --found=180.1021\n"
    "      --found=C:66.95,H:7.35,N:7.80  the percentages an analysis found; may be\n"
    "                       given beside an m/z\n"
    "      --ea             the elemental analysis, e.g. --ea C10H13NO2\n"
    "      --tolerance=PP   the percentage points a found value may differ (default\n"
    "                       0.4; beyond, exit status 1), e.g. --tolerance=0.3\n"
    "      --report         the lines for a paper, e.g. --report --ion='[M+H]+'\n"
    "                       --found=180.1021 --ea C10H13NO2\n"
    "      --ionisation=ESI|APCI|EI|MALDI  the method the HRMS line names (default\n"
    "                       ESI), e.g. --ionisation=APCI\n";

}  // namespace cli

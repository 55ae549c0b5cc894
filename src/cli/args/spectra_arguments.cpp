// SPDX-License-Identifier: MIT
#include "cli/args/spectra_arguments.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "chem/abbreviations.h"
#include "chem/element_table.h"
#include "cli/args/number_argument.h"
#include "cli/spectra_adapter.h"
#include "spectra/report_lines.h"
#include "text/escaped.h"

namespace cli {
namespace {

bool ReadIons(std::string_view list, Request& request, std::string& message) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    spectra::Adduct adduct;
    std::string error;
    std::vector<std::string> notes;
    if (!ReadAdduct(list.substr(start, comma - start), adduct, error, notes)) {
      message = "--ion: " + error;
      return false;
    }
    for (const std::string& note : notes) {
      request.notes.push_back("--ion: " + note);
    }
    request.spectra.analysis.ions.push_back(std::move(adduct));
    start = comma + 1;
  }
  return true;
}

bool IsElementSymbol(std::string_view symbol) {
  if (symbol.empty() || symbol.size() > 2) {
    return false;
  }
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
  request.foundMzText = argument;
  return true;
}

bool ReadBounded(std::string_view argument, const std::string& name, bool includeZero, double upper,
                 double& value, std::string& message) {
  double number = 0.0;
  const bool read = ReadNumber(argument, number);
  if (!read || number > upper || number < 0.0 || (!includeZero && number == 0.0)) {
    message = name + ": " + Quoted(argument) + " is not a number " +
              (includeZero ? "from 0" : "above 0") +
              (std::isinf(upper) ? std::string() : " up to " + std::to_string(int(upper)));
    return false;
  }
  value = number;
  return true;
}

// The options that ask for a result choose the spectra task.
SpectraRequest& AskedFor(Reading& reading) {
  reading.request.task = Task::kSpectra;
  return reading.request.spectra;
}

// The encodings the spectra task takes from an option: the machine formats.
bool SpectraTakes(Encoding encoding, Destination destination) {
  return destination == Destination::kStdout &&
         (encoding == Encoding::kTsv || encoding == Encoding::kJson);
}

}  // namespace

bool SetIon(const OptionRow&, std::string_view argument, Reading& reading, std::string& message) {
  AskedFor(reading);
  return ReadIons(argument, reading.request, message);
}

bool SetPattern(const OptionRow&, std::string_view, Reading& reading, std::string&) {
  AskedFor(reading).analysis.pattern = true;
  return true;
}

bool SetFine(const OptionRow&, std::string_view, Reading& reading, std::string&) {
  spectra::AnalysisRequest& analysis = AskedFor(reading).analysis;
  analysis.pattern = analysis.patternRequest.fine = true;
  return true;
}

bool SetThreshold(const OptionRow& row, std::string_view argument, Reading& reading,
                  std::string& message) {
  return ReadBounded(argument, Spelled(row), false, 100.0,
                     reading.request.spectra.analysis.patternRequest.thresholdPercent, message);
}

bool SetResolution(const OptionRow& row, std::string_view argument, Reading& reading,
                   std::string& message) {
  spectra::AnalysisRequest& analysis = AskedFor(reading).analysis;
  analysis.pattern = analysis.patternRequest.fine = true;
  return ReadBounded(argument, Spelled(row), false, std::numeric_limits<double>::infinity(),
                     analysis.patternRequest.resolution, message);
}

bool SetFound(const OptionRow&, std::string_view argument, Reading& reading, std::string& message) {
  return ReadFound(argument, AskedFor(reading), message);
}

bool SetEa(const OptionRow&, std::string_view, Reading& reading, std::string&) {
  AskedFor(reading).ea = true;
  return true;
}

bool SetTolerance(const OptionRow& row, std::string_view argument, Reading& reading,
                  std::string& message) {
  return ReadBounded(argument, Spelled(row), true, 100.0,
                     reading.request.spectra.analysis.tolerance, message);
}

bool SetReport(const OptionRow&, std::string_view, Reading& reading, std::string&) {
  AskedFor(reading).report = true;
  return true;
}

bool SetIonisation(const OptionRow& row, std::string_view argument, Reading& reading,
                   std::string& message) {
  if (!spectra::IsIonisationMethod(argument)) {
    message =
        Spelled(row) + ": " + Quoted(argument) + " is not one of " + spectra::IonisationChoices();
    return false;
  }
  reading.request.spectra.ionisation = argument;
  return true;
}

bool SetAbundances(const OptionRow&, std::string_view argument, Reading& reading, std::string&) {
  reading.abundances = argument.data();
  return true;
}

bool ChooseAbundances(Reading& reading, std::string& message) {
  const char* option = reading.abundances;
  const char* id = option != nullptr ? option : std::getenv("QUANTORA_ABUNDANCES");
  if (id == nullptr || (option == nullptr && *id == '\0')) {
    return true;
  }
  const std::optional<chem::Abundances> chosen = chem::FindAbundances(id);
  if (!chosen) {
    std::string valid;
    for (const chem::Abundances abundances : chem::AllAbundances()) {
      valid += (valid.empty() ? "" : ", ") + std::string(chem::AbundancesId(abundances));
    }
    message = "unknown abundances '" + text::Escaped(id) + "' (valid: " + valid + ")";
    return false;
  }
  reading.request.spectra.analysis.patternRequest.abundances = *chosen;
  return true;
}

std::string CheckSpectraRequest(const Reading& reading) {
  const Request& request = reading.request;
  if (request.task != Task::kSpectra) {
    return {};
  }
  const spectra::AnalysisRequest& analysis = request.spectra.analysis;
  if (reading.output != nullptr &&
      !SpectraTakes(reading.outputEncoding, reading.outputDestination)) {
    return "--ion, --pattern, --ea, --found and --report cannot be combined with " +
           Spelled(*reading.output);
  }
  if (request.spectra.report && reading.output != nullptr) {
    return "--report cannot be combined with " + Spelled(*reading.output);
  }
  if (analysis.foundMz && analysis.ions.size() != 1) {
    return "--found with an m/z needs exactly one --ion";
  }
  if (analysis.pattern && analysis.ions.size() > 1) {
    return "--pattern takes at most one --ion";
  }
  const bool tsv = reading.output != nullptr && reading.outputEncoding == Encoding::kTsv;
  if (tsv && request.spectra.ea && (analysis.pattern || !analysis.ions.empty())) {
    return "--tsv writes either --ea or --ion and --pattern";
  }
  return {};
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/args/finder_arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "cli/args/number_argument.h"
#include "spectra/decomposer.h"
#include "spectra/element_ranges.h"
#include "spectra/formula_rules.h"
#include "spectra/measured_peaks.h"
#include "text/number_text.h"

namespace cli {
namespace {

std::string Column(std::int16_t column) {
  return " at column " + text::Integer(column).str();
}

// A ranges error in the words of the command line; the text at fault is the user's.
std::string RangesErrorText(const spectra::RangesError& error) {
  using spectra::RangesFault;
  const std::string subject = Quoted(error.subject);
  switch (error.fault) {
    case RangesFault::kSyntax:
      return "expected an element and its counts (C0-20, [13C]0-3, N)" + Column(error.column);
    case RangesFault::kUnknownSymbol:
      return "unknown element " + subject + Column(error.column);
    case RangesFault::kUnknownNuclide:
      return "no nuclide " + subject + " is known" + Column(error.column);
    case RangesFault::kNoStableIsotope:
      return subject + " has no stable isotope, so no monoisotopic mass" + Column(error.column);
    case RangesFault::kRepeated:
      return subject + " is named twice" + Column(error.column);
    case RangesFault::kMinimumAboveMaximum:
      return "the minimum of " + subject + " is above its maximum" + Column(error.column);
    case RangesFault::kBoundTooLarge:
      return subject + Column(error.column) + " is more than the " +
             text::Integer(spectra::kMaxRangeCount).str() + " atoms one element may count";
    case RangesFault::kTooManyElements:
      return "more than " + text::Integer(spectra::kMaxRangeElements).str() + " elements" +
             Column(error.column);
    case RangesFault::kEmpty:
      break;
  }
  return "no element may appear, so there is no formula to find";
}

std::string PeaksErrorText(const spectra::PeaksError& error) {
  using spectra::PeaksFault;
  const std::string place =
      (error.line > 0 ? "line " + text::Integer(error.line).str() + ", column "
                      : std::string("column ")) +
      text::Integer(error.column).str();
  switch (error.fault) {
    case PeaksFault::kSyntax:
      return "expected " + std::string(error.line > 0 ? "MZ INTENSITY" : "MZ:INTENSITY,...") +
             " with decimal points at " + place;
    case PeaksFault::kNotFinite:
      return "a number that is not finite at " + place;
    case PeaksFault::kNotPositiveMz:
      return "an m/z of 0 or less at " + place;
    case PeaksFault::kNegativeIntensity:
      return "an intensity below 0 at " + place;
    case PeaksFault::kNoPeaks:
      return "no peaks";
    case PeaksFault::kNoIntensity:
      return "every intensity is 0";
    case PeaksFault::kTooManyPeaks:
      break;
  }
  return "more than " + text::Integer(spectra::kMaxMeasuredPeaks).str() + " peaks";
}

// The options of the finder alone note the first of them, for the message
// when there is no --find.
FinderRequest& FinderOf(const OptionRow& row, Reading& reading) {
  FinderRequest& finder = reading.request.finder;
  if (finder.firstOption.empty()) {
    finder.firstOption = row.longName;
  }
  return finder;
}

// A tolerance of 0 or more and below `below`.
bool SetTolerance(const OptionRow& row, std::string_view argument, spectra::MzTolerance tolerance,
                  double below, Reading& reading, std::string& message) {
  SpectraRequest& spectra = reading.request.spectra;
  const std::string_view name = row.longName;
  if (!spectra.mzToleranceOption.empty() && spectra.mzToleranceOption != name) {
    message = "--ppm and --mda exclude each other";
    return false;
  }
  if (!ReadNumber(argument, tolerance.value) || tolerance.value < 0.0 ||
      !(tolerance.value < below)) {
    message =
        Spelled(row) + ": " + Quoted(argument) + " is not a number from 0" +
        (std::isinf(below) ? ""
                           : " below " + text::Integer(static_cast<std::int64_t>(below)).str());
    return false;
  }
  spectra.mzTolerance = tolerance;
  spectra.mzToleranceOption = name;
  if (tolerance.unit == spectra::MzTolerance::Unit::kPpm) {
    spectra.analysis.tolerancePpm = tolerance.value;
  }
  return true;
}

// At most kMostPeakFileBytes of the file `path`; false, with `message`, when
// it cannot be read or is larger.
bool ReadPeakFile(const std::string& path, std::string& bytes, std::string& message) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) {
    message = "cannot open " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  bytes.resize(kMostPeakFileBytes + 1);
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) {
    message = "cannot read " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  if (read > kMostPeakFileBytes) {
    message = Quoted(path) + " is larger than " + text::Integer(kMostPeakFileBytes >> 20).str() +
              " MiB, too large for a list of peaks";
    return false;
  }
  bytes.resize(read);
  return true;
}

// "MIN-MAX" or "MIN-": the first '-' after the minimum's own sign splits them.
bool ReadDbeRange(std::string_view text, spectra::DbeRange& range) {
  const std::size_t dash = text.find('-', 1);
  if (dash == std::string_view::npos || !ReadNumber(text.substr(0, dash), range.minimum)) {
    return false;
  }
  const std::string_view maximum = text.substr(dash + 1);
  range.maximum = std::numeric_limits<double>::infinity();
  return maximum.empty() || ReadNumber(maximum, range.maximum);
}

}  // namespace

bool SetFind(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message) {
  double mz = 0.0;
  if (argument != "-" && !ReadNumber(argument, mz)) {
    message = Spelled(row) + ": " + Quoted(argument) +
              " is not an m/z (a number with a decimal point, as in 195.0877) nor -";
    return false;
  }
  reading.request.finder.queries.push_back(argument);
  return true;
}

bool SetElements(const OptionRow& row, std::string_view argument, Reading& reading,
                 std::string& message) {
  FinderRequest& finder = FinderOf(row, reading);
  spectra::RangesError error;
  if (!spectra::ParseElementRanges(argument, finder.elements, error)) {
    message = Spelled(row) + ": " + RangesErrorText(error);
    return false;
  }
  return true;
}

bool SetPpm(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message) {
  return SetTolerance(row, argument, {0.0, spectra::MzTolerance::Unit::kPpm},
                      std::numeric_limits<double>::infinity(), reading, message);
}

bool SetMda(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message) {
  FinderOf(row, reading);
  // The window is twice the tolerance wide, and the finder searches less
  // than kMaxWindowWidth (its edges are widened a little).
  return SetTolerance(row, argument, {0.0, spectra::MzTolerance::Unit::kMilliDalton},
                      spectra::kMaxWindowWidth * 1e3 / 2.0, reading, message);
}

bool SetRules(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message) {
  FinderRequest& finder = FinderOf(row, reading);
  const std::optional<spectra::RuleSet> rules = spectra::FindRuleSet(argument);
  if (!rules) {
    message = Spelled(row) + ": " + Quoted(argument) + " is not one of golden, senior, none";
    return false;
  }
  finder.rules = *rules;
  return true;
}

bool SetDbe(const OptionRow& row, std::string_view argument, Reading& reading,
            std::string& message) {
  FinderRequest& finder = FinderOf(row, reading);
  spectra::DbeRange range;
  if (!ReadDbeRange(argument, range)) {
    message = Spelled(row) + ": " + Quoted(argument) + " is not MIN-MAX or MIN-, as in 0-12";
    return false;
  }
  if (range.minimum > range.maximum) {
    message = Spelled(row) + ": the minimum of " + Quoted(argument) + " is above its maximum";
    return false;
  }
  finder.dbe = range;
  finder.dbeGiven = true;
  return true;
}

bool SetPeaks(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message) {
  FinderRequest& finder = FinderOf(row, reading);
  spectra::PeaksError error;
  bool read = false;
  if (argument.starts_with('@')) {
    std::string bytes;
    if (!ReadPeakFile(std::string(argument.substr(1)), bytes, message)) {
      message = Spelled(row) + ": " + message;
      return false;
    }
    read = spectra::ReadPeakLines(bytes, finder.peaks, error);
  } else {
    read = spectra::ReadInlinePeaks(argument, finder.peaks, error);
  }
  if (!read) {
    message = Spelled(row) + ": " + PeaksErrorText(error);
  }
  return read;
}

bool SetLimit(const OptionRow& row, std::string_view argument, Reading& reading,
              std::string& message) {
  FinderRequest& finder = FinderOf(row, reading);
  std::int64_t limit = 0;
  if (!ReadWholeNumber(argument, std::numeric_limits<std::int32_t>::max(), limit)) {
    message = Spelled(row) + ": " + Quoted(argument) + " is not a whole number from 0 (all)";
    return false;
  }
  finder.limit = static_cast<std::int32_t>(limit);
  return true;
}

bool SetJobs(const OptionRow& row, std::string_view argument, Reading& reading,
             std::string& message) {
  FinderRequest& finder = FinderOf(row, reading);
  std::int64_t jobs = 0;
  if (!ReadWholeNumber(argument, kMostJobs, jobs) || jobs < 1) {
    message = Spelled(row) + ": " + Quoted(argument) + " is not a whole number from 1 to " +
              text::Integer(kMostJobs).str();
    return false;
  }
  finder.jobs = static_cast<std::int16_t>(jobs);
  return true;
}

bool FindsFormulas(const Reading& reading) {
  return !reading.request.finder.queries.empty();
}

std::string CheckFinderRequest(const Reading& reading) {
  const Request& request = reading.request;
  const FinderRequest& finder = request.finder;
  const spectra::AnalysisRequest& analysis = request.spectra.analysis;
  if (!FindsFormulas(reading)) {
    return finder.firstOption.empty() ? ""
                                      : "--" + std::string(finder.firstOption) + " needs --find";
  }
  if (reading.edit) {
    return "--find cannot be combined with --edit";
  }
  if (reading.output != nullptr &&
      (reading.outputDestination != Destination::kStdout ||
       (reading.outputEncoding != Encoding::kTsv && reading.outputEncoding != Encoding::kJson))) {
    return "--find cannot be combined with " + Spelled(*reading.output);
  }
  if (!request.formulas.empty()) {
    return "--find takes no FORMULA: the m/z values come from --find";
  }
  // --resolution sets the pattern of the score; --pattern and --fine alone ask for a table.
  if ((analysis.pattern && !(analysis.patternRequest.resolution > 0.0)) ||
      analysis.foundMz.has_value() || request.spectra.ea || request.spectra.report) {
    return "--find cannot be combined with --pattern, --fine, --found, --ea or --report";
  }
  if (!finder.peaks.empty() && (finder.queries.size() != 1 || finder.queries.front() == "-")) {
    return "--peaks are those of one ion: give them with one --find=MZ";
  }
  if (!finder.peaks.empty() && analysis.ions.size() > 1) {
    return "--peaks are those of one ion: give them with at most one --ion";
  }
  if (finder.dbeGiven && finder.rules == spectra::RuleSet::kNone) {
    return "--dbe cannot be combined with --rules=none, which keeps every DBE";
  }
  return {};
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "spectra/measured_peaks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "spectra/adduct.h"

namespace spectra {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Reads the numbers and separators of one line (or of the inline text).
class PeakScanner {
 public:
  PeakScanner(std::string_view text, std::int32_t line, PeaksError& error)
      : text_(text), line_(line), error_(error) {}

  bool Fail(PeaksFault fault, const std::string& what, std::size_t at) {
    error_.fault = fault;
    error_.line = line_;
    error_.column = CharacterColumn(text_, at);
    error_.message = (line_ > 0 ? "line " + std::to_string(line_) + ": " : std::string()) + what +
                     " at column " + std::to_string(error_.column);
    return false;
  }

  void SkipBlanks() {
    while (at_ < text_.size() && IsBlank(text_[at_])) {
      ++at_;
    }
  }

  bool AtEnd() const { return at_ >= text_.size(); }
  bool Next(char c) const { return at_ < text_.size() && text_[at_] == c; }
  void Skip() { ++at_; }
  std::size_t at() const { return at_; }

  // A finite number; `what` names it in messages ("the m/z", "the intensity").
  bool ReadNumber(double& value, const std::string& what) {
    SkipBlanks();
    const std::size_t start = at_;
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    const auto [end, failure] = std::from_chars(first, last, value);
    if (failure == std::errc::invalid_argument) {
      return Fail(PeaksFault::kSyntax, "expected " + what + ", not " + QuotedCharacter(text_, at_),
                  start);
    }
    at_ = static_cast<std::size_t>(end - text_.data());
    if (failure == std::errc::result_out_of_range || !std::isfinite(value)) {
      return Fail(PeaksFault::kNotFinite, what + " is not a finite number", start);
    }
    const char after = at_ < text_.size() ? text_[at_] : ' ';
    if (after == ',' && what == "the m/z") {
      return Fail(PeaksFault::kSyntax,
                  "\",\" after the m/z: numbers take a decimal point, not a comma", at_);
    }
    number_ = start;
    return true;
  }

  std::size_t numberStart() const { return number_; }

 private:
  std::string_view text_;
  std::int32_t line_;
  PeaksError& error_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

bool Checked(PeakScanner& scanner, const MeasuredPeak& peak, std::size_t mzAt,
             std::size_t intensityAt) {
  if (!(peak.mz > 0.0)) {
    return scanner.Fail(PeaksFault::kNotPositiveMz, "an m/z must be above 0", mzAt);
  }
  if (peak.intensity < 0.0) {
    return scanner.Fail(PeaksFault::kNegativeIntensity, "an intensity must not be negative",
                        intensityAt);
  }
  return true;
}

bool ReadPeak(PeakScanner& scanner, char separator, MeasuredPeak& peak) {
  if (!scanner.ReadNumber(peak.mz, "the m/z")) {
    return false;
  }
  const std::size_t mzAt = scanner.numberStart();
  if (separator != ' ') {
    scanner.SkipBlanks();
    if (!scanner.Next(separator)) {
      return scanner.Fail(PeaksFault::kSyntax,
                          std::string("expected \"") + separator + "\" after the m/z",
                          scanner.at());
    }
    scanner.Skip();
  } else if (scanner.AtEnd() || !(scanner.Next(' ') || scanner.Next('\t'))) {
    return scanner.Fail(PeaksFault::kSyntax, "expected a blank and the intensity after the m/z",
                        scanner.at());
  }
  if (!scanner.ReadNumber(peak.intensity, "the intensity")) {
    return false;
  }
  return Checked(scanner, peak, mzAt, scanner.numberStart());
}

bool Finished(std::vector<MeasuredPeak>& peaks, PeaksError& error) {
  if (peaks.empty()) {
    error.fault = PeaksFault::kNoPeaks;
    error.message = "no peaks";
    return false;
  }
  if (std::none_of(peaks.begin(), peaks.end(),
                   [](const MeasuredPeak& p) { return p.intensity > 0.0; })) {
    error.fault = PeaksFault::kNoIntensity;
    error.message = "every intensity is 0";
    peaks.clear();
    return false;
  }
  return true;
}

bool TooMany(const std::vector<MeasuredPeak>& peaks, PeakScanner& scanner) {
  if (peaks.size() < static_cast<std::size_t>(kMaxMeasuredPeaks)) {
    return false;
  }
  scanner.Fail(PeaksFault::kTooManyPeaks,
               "more than " + std::to_string(kMaxMeasuredPeaks) + " peaks", scanner.at());
  return true;
}

}  // namespace

bool ReadInlinePeaks(std::string_view text, std::vector<MeasuredPeak>& peaks, PeaksError& error) {
  peaks.clear();
  error = PeaksError{};
  PeakScanner scanner(text, 0, error);
  scanner.SkipBlanks();
  if (scanner.AtEnd()) {
    return Finished(peaks, error);
  }
  while (true) {
    MeasuredPeak peak;
    if (TooMany(peaks, scanner) || !ReadPeak(scanner, ':', peak)) {
      peaks.clear();
      return false;
    }
    peaks.push_back(peak);
    scanner.SkipBlanks();
    if (scanner.AtEnd()) {
      return Finished(peaks, error);
    }
    if (!scanner.Next(',')) {
      peaks.clear();
      return scanner.Fail(PeaksFault::kSyntax, "expected \",\" between peaks", scanner.at());
    }
    scanner.Skip();
  }
}

bool ReadPeakLines(std::string_view text, std::vector<MeasuredPeak>& peaks, PeaksError& error) {
  peaks.clear();
  error = PeaksError{};
  std::int32_t number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    PeakScanner scanner(line, number, error);
    scanner.SkipBlanks();
    if (scanner.AtEnd() || scanner.Next('#')) {
      continue;
    }
    MeasuredPeak peak;
    if (TooMany(peaks, scanner) || !ReadPeak(scanner, ' ', peak)) {
      peaks.clear();
      return false;
    }
    scanner.SkipBlanks();
    if (!scanner.AtEnd()) {
      peaks.clear();
      return scanner.Fail(PeaksFault::kSyntax, "unexpected text after the intensity", scanner.at());
    }
    peaks.push_back(peak);
  }
  return Finished(peaks, error);
}

}  // namespace spectra

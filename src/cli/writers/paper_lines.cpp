// SPDX-License-Identifier: MIT
#include "cli/writers/paper_lines.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/tasks/spectra.h"
#include "spectra/report_lines.h"

namespace cli {
namespace {

std::string_view TextIn(const Record& record, std::int16_t column) {
  return TextOf(record.ValueOf(column)).value_or(std::string_view());
}

double NumberOf(const Record& record, std::int16_t column) {
  const Value& value = record.ValueOf(column);
  if (const auto* uncertain = std::get_if<Uncertain>(&value)) {
    return uncertain->value;
  }
  return std::get<Real>(value).value;
}

std::optional<double> FoundOf(const Record& record, std::int16_t column) {
  const auto* real = std::get_if<Real>(&record.ValueOf(column));
  return real != nullptr ? std::optional<double>(real->value) : std::nullopt;
}

// A found m/z with the digits it was typed with.
std::optional<spectra::FoundMz> FoundMzOf(const Record& record) {
  const std::optional<double> found = FoundOf(record, kIonFound);
  if (!found) {
    return std::nullopt;
  }
  return spectra::FoundMz{std::string(TextIn(record, kIonFoundText)), *found};
}

class PaperLinesWriter : public Writer {
 public:
  PaperLinesWriter(OutputBuffer& out, char decimalChar, std::string_view ionisation)
      : out_(out), decimalChar_(decimalChar), ionisation_(ionisation) {}

  bool Write(const Record& record) override {
    if (record.failed()) {
      return true;
    }
    const Records& elements = record.TableOf(kElementsTable);
    if (!elements.empty()) {
      WriteAnalysis(TextIn(record, kFormulaColumn), elements);
    }
    const Records& ions = record.TableOf(kIonsTable);
    for (std::size_t i = 0; i < ions.size(); ++i) {
      out_.Write(spectra::HrmsLine(ionisation_, TextIn(ions[i], kIonSpelled),
                                   TextIn(ions[i], kIonHill), NumberOf(ions[i], kIonMz),
                                   FoundMzOf(ions[i]), decimalChar_));
      out_.Write("\n");
    }
    return true;
  }

 private:
  // The line names the formula as the user typed it, its joints written "·".
  void WriteAnalysis(std::string_view typed, const Records& elements) {
    std::vector<spectra::ElementPercent> percents(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      percents[i].symbol = TextIn(elements[i], kElementSymbol);
      percents[i].percent = NumberOf(elements[i], kElementPercent);
      percents[i].found = FoundOf(elements[i], kElementFound);
    }
    out_.Write(spectra::AnalysisLine(typed, percents, decimalChar_));
    out_.Write("\n");
  }

  OutputBuffer& out_;
  char decimalChar_;
  std::string ionisation_;
};

}  // namespace

std::unique_ptr<Writer> MakePaperLinesWriter(OutputBuffer& out, char decimalChar,
                                             std::string_view ionisation) {
  return std::make_unique<PaperLinesWriter>(out, decimalChar, ionisation);
}

}  // namespace cli

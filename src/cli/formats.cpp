// SPDX-License-Identifier: MIT
#include "cli/formats.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "report/report.h"

namespace cli {
namespace {

constexpr char kMachineDecimal = '.';

// Shortest decimal that reads back as the same number.
template <typename Number>
std::string_view Shortest(Number value, char (&buffer)[32]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// A single-precision uncertainty as the double of its shortest decimal, so
// that JSON shows 7e-05 rather than the widened 6.999999823165126e-05.
double AsShortestDouble(float value) {
  char buffer[32];
  const std::string_view text = Shortest(value, buffer);
  double widened = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), widened);
  return widened;
}

// Symbols without their padding blanks: "H  " -> "H".
std::string_view Trimmed(std::string_view symbol) {
  return symbol.substr(0, symbol.find(' '));
}

class ListingOutput : public FormulaOutput {
 public:
  ListingOutput(printer::Printer& out, char decimalChar, const chem::WeightsTable& weights)
      : out_(out), decimalChar_(decimalChar), weights_(weights) {}

  bool Result(std::string_view, chem::RowTable& table, std::int16_t lastRow) override {
    return report::PrintComposition(table, lastRow, decimalChar_, out_, weights_);
  }
  void Failure(std::string_view, const chem::FormulaError&) override {}

 private:
  printer::Printer& out_;
  char decimalChar_;
  const chem::WeightsTable& weights_;
};

class MassOutput : public FormulaOutput {
 public:
  MassOutput(OutputBuffer& out, char decimalChar) : out_(out), decimalChar_(decimalChar) {}

  bool Result(std::string_view, chem::RowTable& table, std::int16_t lastRow) override {
    const chem::CompositionResult sums = chem::SumComposition(table, lastRow);
    out_.Write(chem::FormatMolarMass(sums, chem::kPaperTargets, decimalChar_).text);
    out_.Write("\n");
    return true;
  }
  void Failure(std::string_view, const chem::FormulaError&) override {}

 private:
  OutputBuffer& out_;
  char decimalChar_;
};

class TsvOutput : public FormulaOutput {
 public:
  TsvOutput(OutputBuffer& out, const chem::WeightsTable& weights) : out_(out), weights_(weights) {}

  void Begin() override {
    if (&weights_ != &chem::ClassicWeights()) {
      out_.Write("# weights: ");
      out_.Write(weights_.name);
      out_.Write("\n");
    }
    out_.Write("formula\tmolar_mass\tuncertainty\tconcise\terror\n");
  }

  bool Result(std::string_view formula, chem::RowTable& table, std::int16_t lastRow) override {
    const chem::CompositionResult sums = chem::SumComposition(table, lastRow);
    char buffer[32];
    WriteFormula(formula);
    out_.Write("\t");
    out_.Write(Shortest(sums.totalMass, buffer));
    out_.Write("\t");
    out_.Write(Shortest(std::sqrt(sums.totalVariance), buffer));
    out_.Write("\t");
    out_.Write(chem::FormatMolarMass(sums, chem::kPaperTargets, kMachineDecimal).text);
    out_.Write("\t\n");
    return true;
  }

  void Failure(std::string_view formula, const chem::FormulaError& error) override {
    WriteFormula(formula);
    out_.Write("\t\t\t\t");
    out_.Write(error.message);
    out_.Write("\n");
  }

 private:
  // Tabs and line ends inside the formula would break the line into other
  // fields or records: they are written as blanks.
  void WriteFormula(std::string_view formula) {
    if (formula.find_first_of("\t\n\r") == std::string_view::npos) {
      out_.Write(formula);
      return;
    }
    std::string field(formula);
    for (char& c : field) {
      if (c == '\t' || c == '\n' || c == '\r') {
        c = ' ';
      }
    }
    out_.Write(field);
  }

  OutputBuffer& out_;
  const chem::WeightsTable& weights_;
};

// One array, written entry by entry, so that memory does not grow with the
// number of formulas. Invalid UTF-8 in a formula is replaced, not refused.
class JsonOutput : public FormulaOutput {
 public:
  using Json = nlohmann::ordered_json;

  JsonOutput(OutputBuffer& out, const chem::WeightsTable& weights, const JsonEntryFields* extra)
      : out_(out), weights_(weights.name), extra_(extra) {}

  void Begin() override { out_.Write("["); }
  void End() override { out_.Write(first_ ? "]\n" : "\n]\n"); }

  bool Result(std::string_view formula, chem::RowTable& table, std::int16_t lastRow) override {
    const chem::CompositionResult result =
        chem::ComputeComposition(table, lastRow, chem::kPaperTargets, kMachineDecimal);
    Json entry;
    entry["formula"] = formula;
    entry["molar_mass"] = result.totalMass;
    entry["uncertainty"] = std::sqrt(result.totalVariance);
    entry["concise"] = result.molarMass.text;
    Json rows = Json::array();
    for (const chem::RowResult& row : result.rows) {
      rows.push_back(RowEntry(table, row));
    }
    entry["rows"] = std::move(rows);
    entry["error"] = nullptr;
    entry["weights"] = weights_;
    if (extra_ != nullptr) {
      extra_->AddTo(entry, false);
    }
    WriteEntry(entry);
    return true;
  }

  void Failure(std::string_view formula, const chem::FormulaError& error) override {
    Json entry;
    entry["formula"] = formula;
    entry["molar_mass"] = nullptr;
    entry["uncertainty"] = nullptr;
    entry["concise"] = nullptr;
    entry["rows"] = Json::array();
    entry["error"] = error.message;
    entry["weights"] = weights_;
    if (extra_ != nullptr) {
      extra_->AddTo(entry, true);
    }
    WriteEntry(entry);
  }

 private:
  static Json RowEntry(const chem::RowTable& table, const chem::RowResult& row) {
    const auto i = static_cast<std::size_t>(row.row);
    Json entry;
    entry["symbol"] = Trimmed(table.Symbol[i]);
    entry["count"] = table.Count[i];
    entry["atomic_mass"] = table.AtomicMass[i];
    entry["atomic_mass_uncertainty"] = AsShortestDouble(table.MassUncertainty[i]);
    entry["percent"] = row.percentValue;
    entry["percent_uncertainty"] = AsShortestDouble(row.percentUncertainty);
    entry["percent_text"] = row.percent.text;
    entry["atomic_mass_text"] = row.mass.text;
    return entry;
  }

  void WriteEntry(const Json& entry) {
    out_.Write(first_ ? "\n" : ",\n");
    first_ = false;
    out_.Write(entry.dump(-1, ' ', false, Json::error_handler_t::replace));
  }

  OutputBuffer& out_;
  std::string_view weights_;
  const JsonEntryFields* extra_;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<FormulaOutput> MakeListingOutput(printer::Printer& out, char decimalChar,
                                                 const chem::WeightsTable& weights) {
  return std::make_unique<ListingOutput>(out, decimalChar, weights);
}

std::unique_ptr<FormulaOutput> MakeMassOutput(OutputBuffer& out, char decimalChar) {
  return std::make_unique<MassOutput>(out, decimalChar);
}

std::unique_ptr<FormulaOutput> MakeTsvOutput(OutputBuffer& out, const chem::WeightsTable& weights) {
  return std::make_unique<TsvOutput>(out, weights);
}

std::unique_ptr<FormulaOutput> MakeJsonOutput(OutputBuffer& out, const chem::WeightsTable& weights,
                                              const JsonEntryFields* extra) {
  return std::make_unique<JsonOutput>(out, weights, extra);
}

}  // namespace cli

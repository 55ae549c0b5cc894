// SPDX-License-Identifier: MIT
#include "cli/formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "report/report.h"
#include "text/escaped.h"
#include "text/number_text.h"

namespace cli {
namespace {

// Writes evaluated formulas as a listing, a bare molar mass, tab-separated lines or a JSON array.
// The caller gets a FormulaOutput from one of the Make functions, calls Begin, then Result or
// Failure for each formula, then End; the brackets and commas of the JSON array depend on that
// order. Sums and rounded texts come from the chem functions, and the classes here lay them out.
// The listing and the mass use the caller's decimal separator, while numbers in TSV and JSON get a
// point whatever the locale. Outputs borrow the buffer or printer they write to, which must
// outlive them.
constexpr char kMachineDecimal = '.';

// A single-precision uncertainty as the double of its shortest decimal, so
// that JSON shows 7e-05 rather than the widened 7.000000186963007e-05.
double AsShortestDouble(float value) {
  const text::NumberText shortest = text::Shortest(value);
  const std::string_view digits = shortest;
  double widened = 0.0;
  std::from_chars(digits.data(), digits.data() + digits.size(), widened);
  return widened;
}

// The one output here whose Result can return false, namely when PrintFormula does; the caller
// takes that as a printing problem.
class ListingOutput : public FormulaOutput {
 public:
  ListingOutput(printer::Printer& out, char decimalChar, const chem::WeightsTable& weights)
      : out_(out), decimalChar_(decimalChar), weights_(weights) {}

  bool Result(std::string_view, chem::FormulaComposition& composition) override {
    return report::PrintFormula(composition, decimalChar_, out_, weights_);
  }
  // A failed formula leaves no trace in the listing; its message is left to the caller.
  void Failure(std::string_view, const chem::FormulaError&) override {}

 private:
  printer::Printer& out_;
  char decimalChar_;
  const chem::WeightsTable& weights_;
};

// One line per formula that succeeds. Failed ones leave no line, so lines cannot be matched to
// inputs by counting.
class MassOutput : public FormulaOutput {
 public:
  MassOutput(OutputBuffer& out, char decimalChar) : out_(out), decimalChar_(decimalChar) {}

  bool Result(std::string_view, chem::FormulaComposition& composition) override {
    const chem::CompositionResult sums = chem::SumFormula(composition);
    out_.Write(chem::FormatFormulaMolarMass(sums, chem::kPaperTargets, decimalChar_).text);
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
    // Comparing addresses is enough, as ClassicWeights returns the same static table each time.
    // With that table the column header is the first line.
    if (&weights_ != &chem::ClassicWeights()) {
      out_.Write("# weights: ");
      out_.Write(weights_.name);
      out_.Write("\n");
    }
    // Six columns, so every record below must contain exactly five tabs, whether the formula
    // succeeded or failed.
    out_.Write("formula\tmolar_mass\tuncertainty\tconcise\terror\tcharge\n");
  }

  bool Result(std::string_view formula, chem::FormulaComposition& composition) override {
    const chem::CompositionResult sums = chem::SumFormula(composition);
    WriteFormula(formula);
    out_.Write("\t");
    out_.Write(text::Shortest(sums.totalMass));
    out_.Write("\t");
    out_.Write(text::Shortest(std::sqrt(sums.totalVariance)));
    out_.Write("\t");
    out_.Write(chem::FormatFormulaMolarMass(sums, chem::kPaperTargets, kMachineDecimal).text);
    out_.Write("\t\t");
    out_.Write(text::Integer(composition.charge));
    out_.Write("\n");
    return true;
  }

  void Failure(std::string_view formula, const chem::FormulaError& error) override {
    WriteFormula(formula);
    // One tab ends the formula and three more pass over the empty mass, uncertainty and concise
    // columns, which puts the message in the fifth. The tab after it leaves the charge empty.
    out_.Write("\t\t\t\t");
    out_.Write(error.message);
    out_.Write("\t\n");
  }

 private:
  // Tabs and line ends inside the formula would break the line into other
  // fields or records: they are written as blanks. Other control characters
  // and broken UTF-8 are escaped, so that a line read back to a terminal
  // cannot drive it.
  void WriteFormula(std::string_view formula) {
    if (PlainText(formula)) {
      out_.Write(formula);
      return;
    }
    std::string field(formula);
    for (char& c : field) {
      // Has to happen before Escaped, which would otherwise be given these as control characters.
      // Each one becomes its own blank, so "\r\n" turns into two.
      if (c == '\t' || c == '\n' || c == '\r') {
        c = ' ';
      }
    }
    out_.Write(text::Escaped(field));
  }

  // ASCII without control characters: the common case, written as it is.
  static bool PlainText(std::string_view formula) {
    for (char c : formula) {
      // Plain char may be signed; without the cast, bytes from 0x80 up could be negative. As it
      // is, they fail the upper bound, so a formula with any non-ASCII character takes the
      // escaping path.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte >= 0x7F) {
        return false;
      }
    }
    return true;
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
  // With no entries the result is "[]"; otherwise the closing bracket gets a line of its own.
  void End() override { out_.Write(first_ ? "]\n" : "\n]\n"); }

  bool Result(std::string_view formula, chem::FormulaComposition& composition) override {
    // Unlike the TSV and mass outputs, this one needs the results of each row and not just the
    // sums.
    const chem::CompositionResult result =
        chem::ComputeFormula(composition, chem::kPaperTargets, kMachineDecimal);
    // ordered_json keeps keys in the order of insertion, so the order of these assignments is the
    // order in the output. Failure repeats it with the same keys.
    Json entry;
    entry["formula"] = formula;
    entry["molar_mass"] = result.totalMass;
    entry["uncertainty"] = std::sqrt(result.totalVariance);
    entry["concise"] = result.molarMass.text;
    Json rows = Json::array();
    for (const chem::RowResult& row : result.rows) {
      // A row result refers to its counted row by index, so the two are joined through row.row and
      // not by their place in the loop.
      rows.push_back(RowEntry(composition.rows[static_cast<std::size_t>(row.row)], row));
    }
    entry["rows"] = std::move(rows);
    entry["charge"] = composition.charge;
    entry["state"] = composition.state.empty() ? Json(nullptr) : Json(composition.state);
    entry["error"] = nullptr;
    entry["weights"] = weights_;
    if (extra_ != nullptr) {
      // The flag tells the extra fields whether the formula failed: false here, true in Failure.
      extra_->AddTo(entry, false);
    }
    WriteEntry(entry);
    return true;
  }

  void Failure(std::string_view formula, const chem::FormulaError& error) override {
    Json entry;
    entry["formula"] = formula;
    // Null rather than absent, so that a reader finds the same keys in failed and successful
    // entries.
    entry["molar_mass"] = nullptr;
    entry["uncertainty"] = nullptr;
    entry["concise"] = nullptr;
    entry["rows"] = Json::array();
    entry["charge"] = nullptr;
    entry["state"] = nullptr;
    entry["error"] = error.message;
    entry["weights"] = weights_;
    if (extra_ != nullptr) {
      extra_->AddTo(entry, true);
    }
    WriteEntry(entry);
  }

 private:
  // A whole count as an integer (12), a decimal one as the double of its text (0.95).
  static Json RowEntry(const chem::CountedRow& counted, const chem::RowResult& row) {
    Json entry;
    entry["symbol"] = counted.name();
    if (counted.row.wholeCount()) {
      // scaledCount holds the count multiplied by kCountScale, so for a whole count this division
      // leaves no remainder and gives a JSON integer.
      entry["count"] = counted.row.scaledCount / chem::kCountScale;
    } else {
      entry["count"] = counted.count;
    }
    entry["atomic_mass"] = counted.atomicMass;
    entry["atomic_mass_uncertainty"] = AsShortestDouble(counted.uncertainty);
    entry["percent"] = row.percentValue;
    entry["percent_uncertainty"] = AsShortestDouble(row.percentUncertainty);
    entry["percent_text"] = row.percent.text;
    entry["atomic_mass_text"] = row.mass.text;
    return entry;
  }

  void WriteEntry(const Json& entry) {
    // The comma goes in front of each entry but the first. No entry needs to know whether another
    // follows, and no trailing comma, which JSON forbids, can arise.
    out_.Write(first_ ? "\n" : ",\n");
    first_ = false;
    // -1 keeps the entry on one line and false leaves non-ASCII text as UTF-8. The replace handler
    // puts U+FFFD for broken bytes where the default would throw, so the text scanned next is
    // valid UTF-8.
    out_.Write(WithoutRawControls(entry.dump(-1, ' ', false, Json::error_handler_t::replace)));
  }

  // The dump escapes C0 controls but writes DEL and the C1 controls
  // (U+0080 to U+009F) raw, which a terminal may obey: they become \u escapes.
  static std::string WithoutRawControls(std::string dumped) {
    for (std::size_t i = 0; i < dumped.size(); ++i) {
      const auto byte = static_cast<unsigned char>(dumped[i]);
      // In UTF-8 the C1 controls are 0xC2 followed by 0x80 to 0x9F. From 0xA0 on the pair is an
      // ordinary character, such as the no-break space, and stays. In valid UTF-8 0xC2 occurs only
      // as a leading byte, so this cannot match inside another character.
      const bool c1 =
          byte == 0xC2 && i + 1 < dumped.size() && static_cast<unsigned char>(dumped[i + 1]) < 0xA0;
      if (byte != 0x7F && !c1) {
        continue;
      }
      const unsigned code = c1 ? static_cast<unsigned char>(dumped[i + 1]) : byte;
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      dumped.replace(i, c1 ? 2 : 1, escape);
      // The escape is six characters long: five are skipped here and the sixth by the loop's own
      // increment.
      i += 5;
    }
    return dumped;
  }

  OutputBuffer& out_;
  std::string_view weights_;
  const JsonEntryFields* extra_;
  // True until an entry has been written; decides the separator in WriteEntry and the closing in
  // End.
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
  // extra may be null, and entries then carry only the fields written by this class.
  return std::make_unique<JsonOutput>(out, weights, extra);
}

}  // namespace cli

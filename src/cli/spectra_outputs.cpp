// SPDX-License-Identifier: MIT
#include "cli/spectra_outputs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/spectra_adapter.h"
#include "spectra/elemental_analysis.h"
#include "spectra/report_lines.h"
#include "text/escaped.h"

namespace cli {
namespace {

using Json = nlohmann::ordered_json;

// IntensityBar works in eighths of a cell, so 40 cells give 320 steps and one step stands for
// 0.3125 %.
constexpr int kBarCells = 40;

// The notation a formula with its own charge stands as: [M]+, [M]2-.
spectra::AdductNotation OwnChargeNotation(std::int32_t charge) {
  // The magnitude 1 is left out and the sign comes last: charge 1 gives "[M]+" and charge -2 gives
  // "[M]2-".
  spectra::AdductNotation notation;
  notation.charge = charge;
  const std::int32_t magnitude = charge < 0 ? -charge : charge;
  notation.text = std::string("[M]") + (magnitude == 1 ? "" : std::to_string(magnitude)) +
                  (charge < 0 ? "-" : "+");
  return notation;
}

// Number first, then sign, as in "2-". Unlike in the ion notation, a magnitude of 1 is written
// out, so charge 1 gives "1+".
std::string ChargeText(std::int32_t charge) {
  if (charge == 0) {
    return "0";
  }
  const std::int32_t magnitude = charge < 0 ? -charge : charge;
  return std::to_string(magnitude) + (charge < 0 ? "-" : "+");
}

// Without a precision, std::to_chars writes the fewest digits that read back as the same value,
// and uses "." whatever the locale. It adds no terminator, so the length has to come from
// result.ptr.
template <typename Number>
std::string Shortest(Number value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The same digits held in place, for the rows written per peak or ion
// without an allocation of their own; it lives to the end of the statement.
class ShortestText {
 public:
  // The digits are written by the initialiser of size_, which then takes the length from the
  // returned end pointer.
  template <typename Number>
  explicit ShortestText(Number value)
      : size_(static_cast<std::size_t>(std::to_chars(buffer_, buffer_ + sizeof buffer_, value).ptr -
                                       buffer_)) {}
  // The view points into this object, so it must not be kept after the statement that made the
  // temporary.
  operator std::string_view() const { return {buffer_, size_}; }

 private:
  // Declared ahead of size_, because members are initialised in declaration order and the
  // initialiser of size_ writes into this buffer.
  char buffer_[32];
  std::size_t size_;
};

// A float uncertainty as the double of its shortest decimal, for JSON.
double Widened(float value) {
  // A plain cast would carry the float's binary error into the JSON: 0.1f becomes
  // 0.10000000149011612. Going through the text "0.1" gives the double 0.1.
  const std::string text = Shortest(value);
  double widened = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), widened);
  return widened;
}

// Replaces every "." in the text, so pass a single number and not a sentence or a list. With "."
// as the decimal character the text comes back unchanged.
std::string WithDecimal(std::string text, char decimalChar) {
  std::replace(text.begin(), text.end(), '.', decimalChar);
  return text;
}

// Characters, not bytes, of UTF-8 text.
std::size_t Width(std::string_view text) {
  // A UTF-8 continuation byte has the bits 10xxxxxx. Counting the bytes of any other form counts
  // one per character, so a three-byte block character has width 1.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Rows of cells written with their columns aligned: text columns to the
// left, number columns on their decimal character.
class AlignedTable {
 public:
  // `numeric` has one entry per aligned column. A row may be shorter, and cells past its end are
  // written as they are.
  AlignedTable(std::vector<bool> numeric, char decimalChar)
      : numeric_(std::move(numeric)), decimalChar_(decimalChar) {}

  void Add(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

  // Takes three passes because each needs the one before: the widest part ahead of the decimal
  // character, then the column width with that padding included, then the writing. For "9.5" and
  // "12.25" the first pass gives 2, so the cells become " 9.5" and "12.25" and the column is 5
  // wide.
  void WriteTo(OutputBuffer& out) const {
    std::vector<std::size_t> before(numeric_.size(), 0);
    std::vector<std::size_t> width(numeric_.size(), 0);
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size() && c < numeric_.size(); ++c) {
        before[c] = std::max(before[c], Before(row, c));
      }
    }
    for (const auto& row : rows_) {
      for (std::size_t c = 0; c < row.size() && c < numeric_.size(); ++c) {
        width[c] = std::max(width[c], Padded(row, c, before[c]).size());
      }
    }
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        // A cell beyond the described columns, such as the intensity bar, takes no part in the
        // alignment and gets no padding.
        if (c >= numeric_.size()) {
          line += row[c];
          continue;
        }
        std::string cell = Padded(row, c, before[c]);
        const std::size_t cellWidth = Width(cell);
        // The last cell of a row needs no filling. The others are filled to the column width plus
        // a gap of two blanks; std::min keeps the unsigned subtraction from wrapping round.
        if (c + 1 < row.size()) {
          cell.append(width[c] - std::min(width[c], cellWidth) + 2, ' ');
        }
        line += cell;
      }
      // An empty last cell, such as the bar of a very small peak, would otherwise leave the blanks
      // of the column before it at the line end.
      while (!line.empty() && line.back() == ' ') {
        line.pop_back();
      }
      out.Write(line);
      out.Write("\n");
    }
  }

 private:
  // Characters before the decimal character of a number cell (before "(" or
  // the end without one); 0 for a text cell.
  std::size_t Before(const std::vector<std::string>& row, std::size_t c) const {
    const std::string& cell = row[c];
    // A cell of a number column that starts with neither a digit nor "-" is a heading such as
    // "m/z". It counts as 0 and so stays at the left edge of its column.
    if (!numeric_[c] || cell.empty() || !std::isdigit(static_cast<unsigned char>(cell.front()))) {
      if (cell.empty() || cell.front() != '-') {
        return 0;
      }
    }
    // std::string::npos is the largest value, so the minimum picks whichever character is present
    // and is npos only when both are missing. "180.063(2)" gives 3, "-0.60" gives 2 and a bare
    // "100" gives 3.
    const std::size_t end = std::min(cell.find(decimalChar_), cell.find('('));
    return end == std::string::npos ? cell.size() : end;
  }

  std::string Padded(const std::vector<std::string>& row, std::size_t c, std::size_t before) const {
    const std::size_t own = Before(row, c);
    // Headings and text cells come back unpadded; a number is moved right until its decimal
    // character stands under that of the widest one.
    if (!numeric_[c] || own == 0) {
      return row[c];
    }
    return std::string(before - std::min(before, own), ' ') + row[c];
  }

  std::vector<bool> numeric_;
  char decimalChar_;
  std::vector<std::vector<std::string>> rows_;
};

// Six significant digits in general format: trailing zeros are dropped, and very small values turn
// to an exponent, so 0.000012345678 gives "1.23457e-05".
std::string FractionText(double fraction, char decimalChar) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, fraction, std::chars_format::general, 6);
  return WithDecimal(std::string(buffer, result.ptr), decimalChar);
}

std::string RelativeText(const spectra::Peak& peak, char decimalChar) {
  // The exact comparisons are intended: a value of exactly 100 with no uncertainty is written
  // bare, and anything else, even 99.9999, goes through Concise with its uncertainty.
  if (peak.relative == 100.0 && peak.relativeUncertainty == 0.0f) {
    return "100";
  }
  return spectra::Concise(peak.relative, peak.relativeUncertainty, 4, decimalChar);
}

}  // namespace

std::string IntensityBar(double percent, int cells) {
  // Indexed by the number of eighths left over after the full blocks, 0 to 7. Entry 0 is empty, so
  // a bar of whole cells gets no extra character.
  static constexpr const char* kEighths[] = {"",
                                             "\xE2\x96\x8F",
                                             "\xE2\x96\x8E",
                                             "\xE2\x96\x8D",
                                             "\xE2\x96\x8C",
                                             "\xE2\x96\x8B",
                                             "\xE2\x96\x8A",
                                             "\xE2\x96\x89"};
  const double clamped = std::clamp(percent, 0.0, 100.0);
  // Rounding happens once, on the total in eighths. 33 % of 40 cells is 105.6, rounded to 106: 13
  // full blocks and the two-eighths block. Below 0.15625 % a bar of 40 cells is empty.
  const long eighths = std::lround(clamped / 100.0 * cells * 8);
  std::string bar;
  for (long i = 0; i < eighths / 8; ++i) {
    bar += "\xE2\x96\x88";
  }
  bar += kEighths[eighths % 8];
  return bar;
}

// Fills the one shared analysis_ that the outputs read through Last(), so it has to run for a
// formula before an output's Result or AddTo does. The analysis stays hidden until every requested
// part has succeeded.
bool SpectraAnalyser::Analyse(const chem::ParsedFormula& parsed, std::string& error) {
  valid_ = false;
  FormulaAnalysis& analysis = analysis_;
  CompositionOf(parsed, analysis.molecule);
  // The object is reused between formulas, so each optional part is emptied first; otherwise a
  // part skipped this time would still show the previous formula's values.
  analysis.hill.clear();
  analysis.dbe.reset();
  analysis.monoisotopic = spectra::ExactMass{};
  if (describe_) {
    analysis.hill = spectra::HillFormula(analysis.molecule);
    double dbe = 0.0;
    // When no DBE can be given, the field stays empty and the analysis goes on. The tables then
    // leave the row out and JSON writes null.
    if (spectra::DoubleBondEquivalents(analysis.molecule, dbe)) {
      analysis.dbe = dbe;
    }
    // An error in this mass does not fail the formula, since the request may not need it. Readers
    // must check ok() before using the value.
    analysis.monoisotopic = spectra::MonoisotopicMass(analysis.molecule);
  }
  analysis.ions.clear();
  analysis.pattern.reset();
  analysis.analysis.reset();
  analysis.beyondTolerance.clear();
  // The order fixes which error is reported: the first part to fail stops the later ones. Results
  // already stored by then remain in analysis_, but Last() returns null.
  valid_ = AnalyseIons(error) && AnalysePattern(error) && AnalyseElements(error);
  return valid_;
}

// A neutral formula gets one ion per --ion, in that order. With only a found m/z and no --ion, it
// succeeds with an empty list.
bool SpectraAnalyser::AnalyseIons(std::string& error) {
  if (request_.ions.empty() && !request_.foundMz) {
    return true;
  }
  const spectra::Composition& molecule = analysis_.molecule;
  // A formula with a charge of its own is already an ion, so it is measured as it stands and the
  // adducts of --ion are not applied.
  if (molecule.charge != 0) {
    // Stored in the member because IonResult keeps a pointer to the notation; a local would be
    // gone before the outputs read it.
    ownCharge_ = OwnChargeNotation(molecule.charge);
    return AddIon(ownCharge_, molecule, error);
  }
  for (const spectra::Adduct& adduct : request_.ions) {
    if (!spectra::ApplyAdduct(molecule, adduct, ion_, error) ||
        !AddIon(adduct.notation, ion_, error)) {
      return false;
    }
  }
  return true;
}

// `notation` is kept by address, so it must live as long as the result is read. Both callers meet
// this, with a notation inside request_.ions or with ownCharge_.
bool SpectraAnalyser::AddIon(const spectra::AdductNotation& notation,
                             const spectra::Composition& composition, std::string& error) {
  const spectra::ExactMass mass = spectra::MonoisotopicMass(composition);
  // Checked before the entry is added, so an ion without a mass leaves no half-filled row.
  if (!mass.ok()) {
    error = mass.error;
    return false;
  }
  IonResult& ion = analysis_.ions.emplace_back();
  ion.notation = &notation;
  ion.hill = spectra::HillFormula(composition);
  ion.charge = composition.charge;
  ion.mz = spectra::MassToChargeOf(mass, composition.charge);
  if (request_.foundMz) {
    ion.found = request_.foundMz;
    // The sign is found minus calculated. Found 180.0640 against 180.0634 is 0.0006, which gives
    // 0.6 mDa and, divided by the calculated value, about 3.33 ppm.
    ion.errorMilliDalton = (*request_.foundMz - ion.mz.mz) * 1e3;
    ion.errorPpm = (*request_.foundMz - ion.mz.mz) / ion.mz.mz * 1e6;
  }
  return true;
}

// Computes one pattern per formula: of the formula itself when it is charged, else of the first
// --ion, else of the neutral molecule "M". Further adducts get an m/z but no pattern.
bool SpectraAnalyser::AnalysePattern(std::string& error) {
  if (!request_.pattern) {
    return true;
  }
  FormulaAnalysis& analysis = analysis_;
  const spectra::Composition* species = &analysis.molecule;
  analysis.patternOf = "M";
  if (analysis.molecule.charge != 0) {
    analysis.patternOf = OwnChargeNotation(analysis.molecule.charge).text;
  } else if (!request_.ions.empty()) {
    // Applied again even if AnalyseIons did so, because ion_ is a shared work area that by now
    // holds the last adduct's composition, not the first's.
    if (!spectra::ApplyAdduct(analysis.molecule, request_.ions.front(), ion_, error)) {
      return false;
    }
    species = &ion_;
    analysis.patternOf = request_.ions.front().notation.text;
  }
  spectra::Pattern pattern = spectra::IsotopePattern(*species, request_.patternRequest);
  if (!pattern.ok()) {
    error = pattern.error;
    return false;
  }
  analysis.pattern = std::move(pattern);
  return true;
}

// Runs for --report as well as --ea. This is the only part that uses the weights table, so a
// different table changes the percentages but not the masses or patterns.
bool SpectraAnalyser::AnalyseElements(std::string& error) {
  if (!request_.ea && !request_.report) {
    return true;
  }
  // Built in a local and moved into place at the end, so a failed calculation or comparison leaves
  // the stored analysis empty.
  std::vector<spectra::ElementPercent> percents;
  if (!spectra::ElementalAnalysis(analysis_.molecule, weights_, percents, error) ||
      !spectra::CompareFound(percents, request_.foundPercents, request_.tolerance, error)) {
    return false;
  }
  for (const spectra::ElementPercent& element : percents) {
    if (!element.withinTolerance) {
      analysis_.beyondTolerance.emplace_back(element.symbol);
    }
  }
  analysis_.analysis = std::move(percents);
  return true;
}

namespace {

// Writes one block per formula from the analyser's last result. The analyser should be built with
// `describe`, as the Hill formula in the header is empty otherwise.
class SpectraListing : public FormulaOutput {
 public:
  SpectraListing(OutputBuffer& out, const SpectraAnalyser& analyser, char decimalChar, bool bars)
      : out_(out), analyser_(analyser), decimalChar_(decimalChar), bars_(bars) {}

  bool Result(std::string_view formula, chem::FormulaComposition&) override {
    const FormulaAnalysis* analysis = analyser_.Last();
    // No current analysis means the formula failed; it prints nothing here and the run goes on.
    if (analysis == nullptr) {
      return true;
    }
    // The blank line goes before each block but the first. As first_ changes only when a block is
    // printed, a failed first formula leaves no blank line at the top.
    if (!first_) {
      out_.Write("\n");
    }
    first_ = false;
    WriteHeader(formula, *analysis);
    if (!analysis->ions.empty()) {
      WriteIons(*analysis);
    }
    if (analysis->pattern) {
      WritePattern(*analysis);
    }
    if (analysis->analysis) {
      WriteAnalysis(*analysis->analysis);
    }
    return true;
  }
  void Failure(std::string_view, const chem::FormulaError&) override {}

 private:
  void WriteHeader(std::string_view formula, const FormulaAnalysis& analysis) {
    AlignedTable table({false, false}, decimalChar_);
    table.Add({"Formula:", text::Escaped(formula)});
    table.Add({"Hill formula:", analysis.hill});
    // Without a valid monoisotopic mass, both mass rows are left out.
    if (analysis.monoisotopic.ok()) {
      table.Add({"Monoisotopic mass:",
                 spectra::Concise(analysis.monoisotopic.mass, analysis.monoisotopic.uncertainty, 6,
                                  decimalChar_) +
                     " u"});
      table.Add(
          {"Nominal mass:", WithDecimal(Shortest(analysis.monoisotopic.nominal), decimalChar_)});
    }
    if (analysis.dbe) {
      table.Add({"DBE:", WithDecimal(Shortest(*analysis.dbe), decimalChar_)});
    }
    table.WriteTo(out_);
  }

  void WriteIons(const FormulaAnalysis& analysis) {
    out_.Write("\n");
    // AddIon sets the found value on every ion from the same request, so the first ion answers for
    // all. The caller has checked that the list is not empty.
    const bool found = analysis.ions.front().found.has_value();
    // Seven columns are described even if the last three are not filled; shorter rows leave their
    // widths at 0 and add nothing to the line.
    AlignedTable table({false, false, false, true, true, true, true}, decimalChar_);
    std::vector<std::string> header = {"Ion", "Formula", "Charge", "m/z"};
    if (found) {
      header.insert(header.end(), {"Found", "Error (mDa)", "Error (ppm)"});
    }
    table.Add(header);
    for (const IonResult& ion : analysis.ions) {
      std::vector<std::string> row = {
          ion.notation->text, ion.hill, ChargeText(ion.charge),
          spectra::Concise(ion.mz.mz, ion.mz.uncertainty, 6, decimalChar_)};
      if (ion.found) {
        row.push_back(spectra::Fixed(*ion.found, 4, decimalChar_));
        row.push_back(spectra::Fixed(ion.errorMilliDalton, 2, decimalChar_));
        row.push_back(spectra::Fixed(ion.errorPpm, 2, decimalChar_));
      }
      table.Add(row);
    }
    table.WriteTo(out_);
  }

  void WritePattern(const FormulaAnalysis& analysis) {
    const spectra::PatternRequest& request = analyser_.request().patternRequest;
    std::string kind = request.fine ? "fine" : "coarse";
    // The resolution is named only for a fine pattern, and only when it is above zero.
    if (request.fine && request.resolution > 0.0) {
      kind += ", merged at R = " + WithDecimal(Shortest(request.resolution), decimalChar_);
    }
    out_.Write("\nIsotope pattern of " + analysis.patternOf + " (" + kind + "; peaks from " +
               WithDecimal(Shortest(request.thresholdPercent), decimalChar_) +
               " % of the highest)\n");
    // Only three columns are described, so the bar added below as a fourth cell is written
    // unaligned and has no heading.
    AlignedTable table({true, true, true}, decimalChar_);
    std::vector<std::string> header = {"m/z", "Relative (%)", "Fraction"};
    table.Add(header);
    for (const spectra::Peak& peak : analysis.pattern->peaks) {
      std::vector<std::string> row = {spectra::Fixed(peak.mz, 4, decimalChar_),
                                      RelativeText(peak, decimalChar_),
                                      FractionText(peak.fraction, decimalChar_)};
      if (bars_) {
        row.push_back(IntensityBar(peak.relative, kBarCells));
      }
      table.Add(row);
    }
    table.WriteTo(out_);
  }

  void WriteAnalysis(const std::vector<spectra::ElementPercent>& percents) {
    // One element with a found value is enough to show the extra headings. Elements without one
    // get shorter rows.
    const bool found = std::any_of(percents.begin(), percents.end(),
                                   [](const spectra::ElementPercent& e) { return e.found; });
    out_.Write("\nElemental analysis (mass %, weights " + std::string(analyser_.weights().name) +
               ")\n");
    // The fifth column is text, for the remark on values beyond the tolerance; it has no heading.
    AlignedTable table({false, true, true, true, false}, decimalChar_);
    if (found) {
      table.Add({"Element", "Calcd", "Found", "Difference"});
    } else {
      table.Add({"Element", "Calcd"});
    }
    for (const spectra::ElementPercent& element : percents) {
      std::vector<std::string> row = {std::string(element.symbol),
                                      spectra::Fixed(element.percent, 2, decimalChar_)};
      if (element.found) {
        row.push_back(spectra::Fixed(*element.found, 2, decimalChar_));
        row.push_back(spectra::Fixed(element.difference, 2, decimalChar_));
        if (!element.withinTolerance) {
          row.push_back("beyond " + spectra::Fixed(analyser_.request().tolerance, 2, decimalChar_));
        }
      }
      table.Add(row);
    }
    table.WriteTo(out_);
  }

  OutputBuffer& out_;
  const SpectraAnalyser& analyser_;
  char decimalChar_;
  bool bars_;
  bool first_ = true;
};

class SpectraReport : public FormulaOutput {
 public:
  SpectraReport(OutputBuffer& out, const SpectraAnalyser& analyser, char decimalChar)
      : out_(out), analyser_(analyser), decimalChar_(decimalChar) {}

  bool Result(std::string_view, chem::FormulaComposition&) override {
    const FormulaAnalysis* analysis = analyser_.Last();
    if (analysis == nullptr) {
      return true;
    }
    const SpectraRequest& request = analyser_.request();
    if (analysis->analysis && (request.ea || request.ions.empty())) {
      out_.Write(spectra::AnalysisLine(analysis->hill, *analysis->analysis, decimalChar_));
      out_.Write("\n");
    }
    for (const IonResult& ion : analysis->ions) {
      const std::optional<spectra::FoundMz> found =
          ion.found
              ? std::optional<spectra::FoundMz>({spectra::Fixed(*ion.found, 4, '.'), *ion.found})
              : std::nullopt;
      out_.Write(spectra::HrmsLine(request.ionisation, *ion.notation, ion.hill, ion.mz.mz, found,
                                   decimalChar_));
      out_.Write("\n");
    }
    return true;
  }
  void Failure(std::string_view, const chem::FormulaError&) override {}

 private:
  OutputBuffer& out_;
  const SpectraAnalyser& analyser_;
  char decimalChar_;
};

// Writes one kind of record per run, chosen at construction, so that every line has the columns of
// the single header. Numbers keep "." and their shortest exact form, for other programs to read.
class SpectraTsv : public FormulaOutput {
 public:
  enum class Kind { kIons, kPattern, kElements };

  SpectraTsv(OutputBuffer& out, const SpectraAnalyser& analyser)
      : out_(out), analyser_(analyser), kind_(KindOf(analyser.request())) {}

  void Begin() override {
    // Tables are compared by address, so any object other than the classic one is named, even with
    // equal contents. The note is limited to element records because the other kinds do not depend
    // on the weights.
    if (&analyser_.weights() != &chem::ClassicWeights() && kind_ == Kind::kElements) {
      out_.Write("# weights: " + std::string(analyser_.weights().name) + "\n");
    }
    switch (kind_) {
      case Kind::kIons:
        out_.Write("formula\tion\thill\tcharge\tmz\tmz_uncertainty\tfound\terror_ppm\terror\n");
        break;
      case Kind::kPattern:
        out_.Write("formula\tmz\tfraction\trelative\trelative_uncertainty\terror\n");
        break;
      case Kind::kElements:
        out_.Write("formula\tsymbol\tpercent\tfound\tdifference\terror\n");
        break;
    }
  }

  bool Result(std::string_view formula, chem::FormulaComposition&) override {
    const FormulaAnalysis* analysis = analyser_.Last();
    if (analysis == nullptr) {
      return true;
    }
    const std::string name = Field(formula);
    if (kind_ == Kind::kIons) {
      for (const IonResult& ion : analysis->ions) {
        // The fields must match the header in number and order. Here that is nine, with empty text
        // holding the place of a missing found value and of the error.
        Line({name, Field(ion.notation->text), ion.hill, std::to_string(ion.charge),
              Shortest(ion.mz.mz), Shortest(ion.mz.uncertainty),
              ion.found ? Shortest(*ion.found) : "", ion.found ? Shortest(ion.errorPpm) : "", ""});
      }
    } else if (kind_ == Kind::kPattern) {
      // The pattern can be read without a check: this kind is chosen only when a pattern is
      // requested, and then a successful analysis has one.
      for (const spectra::Peak& peak : analysis->pattern->peaks) {
        Line({name, ShortestText(peak.mz), ShortestText(peak.fraction), ShortestText(peak.relative),
              ShortestText(peak.relativeUncertainty), ""});
      }
    } else {
      // Relies on --ea or --report being set, since the analysis is left empty without them.
      for (const spectra::ElementPercent& element : *analysis->analysis) {
        Line({name, std::string(element.symbol), Shortest(element.percent),
              element.found ? Shortest(*element.found) : "",
              element.found ? Shortest(element.difference) : "",
              element.withinTolerance ? "" : "beyond the tolerance"});
      }
    }
    return true;
  }

  void Failure(std::string_view formula, const chem::FormulaError& error) override {
    out_.Write(Field(formula));
    // The tabs keep the message in the error column: eight for the nine ion columns, five for the
    // six columns of the other two kinds.
    out_.Write(kind_ == Kind::kIons ? "\t\t\t\t\t\t\t\t" : "\t\t\t\t\t");
    out_.Write(Field(error.message));
    out_.Write("\n");
  }

 private:
  static Kind KindOf(const SpectraRequest& request) {
    // A pattern takes precedence over ions, so --pattern with --ion gives peak records. A found
    // m/z alone selects ion records.
    if (request.pattern) {
      return Kind::kPattern;
    }
    return request.ions.empty() && !request.foundMz ? Kind::kElements : Kind::kIons;
  }

  // Tabs and line ends would split the record: written as blanks.
  static std::string Field(std::string_view text) {
    std::string field(text);
    for (char& c : field) {
      if (c == '\t' || c == '\n' || c == '\r') {
        c = ' ';
      }
    }
    return field;
  }

  // Takes views, so the temporaries passed in are not copied. They live until the call's full
  // expression ends, which is long enough as the fields are written at once.
  void Line(std::initializer_list<std::string_view> fields) {
    std::size_t i = 0;
    for (std::string_view field : fields) {
      out_.Write(field);
      out_.Write(++i < fields.size() ? "\t" : "\n");
    }
  }

  OutputBuffer& out_;
  const SpectraAnalyser& analyser_;
  Kind kind_;
};

// A whole number as an integer, so that JSON shows 180 rather than 180.0.
Json Number(double value) {
  // The bound lies just under 2^53, up to which a double holds every whole number exactly, so the
  // cast neither overflows nor loses digits. NaN and infinity fail the test and stay doubles.
  if (value == std::floor(value) && std::fabs(value) < 9.0e15) {
    return Json(static_cast<std::int64_t>(value));
  }
  return Json(value);
}

// Adds the same keys to failed and successful entries of a run, since the choice of keys depends
// on the request. Values that could not be had become null or an empty array.
class SpectraJsonFields : public JsonEntryFields {
 public:
  explicit SpectraJsonFields(const SpectraAnalyser& analyser) : analyser_(analyser) {}

  void AddTo(Json& entry, bool failed) const override {
    // `failed` takes precedence over Last(), so an entry for a failed formula does not show values
    // from an analysis that is still held.
    const FormulaAnalysis* analysis = failed ? nullptr : analyser_.Last();
    const SpectraRequest& request = analyser_.request();
    const bool mono = analysis != nullptr && analysis->monoisotopic.ok();
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output.
    entry["monoisotopic_mass"] = mono ? Json(analysis->monoisotopic.mass) : Json(nullptr);
    entry["monoisotopic_mass_uncertainty"] =
        mono ? Json(Widened(analysis->monoisotopic.uncertainty)) : Json(nullptr);
    entry["nominal_mass"] = mono ? Number(analysis->monoisotopic.nominal) : Json(nullptr);
    entry["hill"] = analysis != nullptr ? Json(analysis->hill) : Json(nullptr);
    entry["dbe"] = analysis != nullptr && analysis->dbe ? Json(*analysis->dbe) : Json(nullptr);
    // The array is also empty for a neutral formula with a found m/z but no --ion, because
    // AnalyseIons makes no ion then.
    if (!request.ions.empty() || request.foundMz) {
      entry["ions"] = analysis != nullptr ? IonsOf(*analysis) : Json::array();
    }
    if (request.pattern) {
      entry["pattern"] =
          analysis != nullptr && analysis->pattern ? PatternOf(*analysis) : Json(nullptr);
    }
    // Follows --ea alone: with --report only, the percentages exist but are not added.
    if (request.ea) {
      entry["ea"] = analysis != nullptr && analysis->analysis ? ElementsOf(*analysis->analysis)
                                                              : Json::array();
    }
  }

 private:
  static Json IonsOf(const FormulaAnalysis& analysis) {
    Json ions = Json::array();
    for (const IonResult& ion : analysis.ions) {
      Json item;
      // The text is copied into the JSON value, so the entry stays valid after the next formula
      // overwrites the analysis.
      item["adduct"] = ion.notation->text;
      item["formula"] = ion.hill;
      item["charge"] = ion.charge;
      item["mz"] = ion.mz.mz;
      item["mz_uncertainty"] = Widened(ion.mz.uncertainty);
      item["found"] = ion.found ? Json(*ion.found) : Json(nullptr);
      item["error_ppm"] = ion.found ? Json(ion.errorPpm) : Json(nullptr);
      ions.push_back(std::move(item));
    }
    return ions;
  }

  Json PatternOf(const FormulaAnalysis& analysis) const {
    const spectra::PatternRequest& request = analyser_.request().patternRequest;
    Json pattern;
    pattern["of"] = analysis.patternOf;
    pattern["fine"] = request.fine;
    pattern["threshold"] = request.thresholdPercent;
    // Zero or less means that no merging was asked for, which is shown as null.
    pattern["resolution"] = request.resolution > 0.0 ? Json(request.resolution) : Json(nullptr);
    Json peaks = Json::array();
    for (const spectra::Peak& peak : analysis.pattern->peaks) {
      Json item;
      item["mz"] = peak.mz;
      item["fraction"] = peak.fraction;
      item["relative"] = peak.relative;
      item["relative_uncertainty"] = Widened(peak.relativeUncertainty);
      peaks.push_back(std::move(item));
    }
    pattern["peaks"] = std::move(peaks);
    return pattern;
  }

  static Json ElementsOf(const std::vector<spectra::ElementPercent>& percents) {
    Json elements = Json::array();
    for (const spectra::ElementPercent& element : percents) {
      Json item;
      item["symbol"] = element.symbol;
      item["percent"] = element.percent;
      item["found"] = element.found ? Json(*element.found) : Json(nullptr);
      // Without a found value there is nothing to compare, so null is written instead of the
      // number held in the field.
      item["difference"] = element.found ? Json(element.difference) : Json(nullptr);
      item["within_tolerance"] = element.withinTolerance;
      elements.push_back(std::move(item));
    }
    return elements;
  }

  const SpectraAnalyser& analyser_;
};

}  // namespace

// The returned object keeps references to `out` and `analyser`, so both must outlive it. The same
// holds for the report and TSV outputs.
std::unique_ptr<FormulaOutput> MakeSpectraListing(OutputBuffer& out,
                                                  const SpectraAnalyser& analyser, char decimalChar,
                                                  bool bars) {
  return std::make_unique<SpectraListing>(out, analyser, decimalChar, bars);
}

std::unique_ptr<FormulaOutput> MakeSpectraReport(OutputBuffer& out, const SpectraAnalyser& analyser,
                                                 char decimalChar) {
  return std::make_unique<SpectraReport>(out, analyser, decimalChar);
}

std::unique_ptr<FormulaOutput> MakeSpectraTsv(OutputBuffer& out, const SpectraAnalyser& analyser) {
  return std::make_unique<SpectraTsv>(out, analyser);
}

// Keeps only a reference to the analyser and reads its last result at each AddTo, so an entry has
// to be filled before the next formula is analysed.
std::unique_ptr<JsonEntryFields> MakeSpectraJsonFields(const SpectraAnalyser& analyser) {
  return std::make_unique<SpectraJsonFields>(analyser);
}

}  // namespace cli

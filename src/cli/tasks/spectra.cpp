// SPDX-License-Identifier: MIT
#include "cli/tasks/spectra.h"

#include "chem/charge_text.h"
#include "cli/spectra_adapter.h"
#include "spectra/report_lines.h"
#include "text/number_text.h"

namespace cli {
namespace {

Schema IonsSchema() {
  Schema ions;
  ions.columns = {{ValueType::kFormula}, {ValueType::kText},      {ValueType::kFormula},
                  {ValueType::kCharge},  {ValueType::kUncertain}, {ValueType::kFlag},
                  {ValueType::kReal},    {ValueType::kText},      {ValueType::kReal},
                  {ValueType::kReal},    {ValueType::kFlag},      {ValueType::kReal},
                  {ValueType::kError}};
  ions.human = {{kIonAdduct, "Ion"},
                {kIonHill, "Formula"},
                {kIonCharge, "Charge"},
                {kIonMz, "m/z"},
                {kIonFound, "Found", {}, Shown::kFixed, 4},
                {kIonErrorMilliDalton, "Error (mDa)", {}, Shown::kFixed, 2},
                {kIonErrorPpm, "Error (ppm)", {}, Shown::kFixed, 2},
                {kIonBeyond, "", {}, Shown::kFixed, 2, "beyond "}};
  ions.tsv = {{kIonAdduct, "ion"},    {kIonHill, "hill"},
              {kIonCharge, "charge"}, {kIonMz, "mz", "mz_uncertainty"},
              {kIonFound, "found"},   {kIonErrorPpm, "error_ppm"},
              {kIonError, "error"}};
  ions.json = {{kIonAdduct, "adduct"},           {kIonHill, "formula"},
               {kIonCharge, "charge"},           {kIonRadical, "radical"},
               {kIonMz, "mz", "mz_uncertainty"}, {kIonFound, "found"},
               {kIonErrorPpm, "error_ppm"},      {kIonWithin, "within_tolerance"}};
  return ions;
}

Schema PeaksSchema() {
  Schema peaks;
  peaks.columns = {
      {ValueType::kReal}, {ValueType::kReal}, {ValueType::kUncertain}, {ValueType::kError}};
  peaks.human = {{kPeakMz, "m/z", {}, Shown::kFixed, 4},
                 {kPeakRelative, "Relative (%)"},
                 {kPeakFraction, "Fraction", {}, Shown::kSignificant, 6},
                 {kPeakRelative, "", {}, Shown::kBar}};
  peaks.tsv = {{kPeakMz, "mz"},
               {kPeakFraction, "fraction"},
               {kPeakRelative, "relative", "relative_uncertainty"},
               {kPeakError, "error"}};
  peaks.json = {{kPeakMz, "mz"},
                {kPeakFraction, "fraction"},
                {kPeakRelative, "relative", "relative_uncertainty"}};
  return peaks;
}

Schema PatternSchema() {
  Schema pattern;
  pattern.columns = {{ValueType::kText},
                     {ValueType::kFlag},
                     {ValueType::kReal},
                     {ValueType::kReal},
                     {ValueType::kPhrase},
                     {ValueType::kText},
                     {ValueType::kTable, kPeaksTable}};
  pattern.tables = {PeaksSchema()};
  pattern.human = {{kPatternTitle, ""}, {kPatternAbundances, "Abundances"}, {kPatternPeaks, ""}};
  pattern.tsv = {{kPatternPeaks, ""}};
  pattern.json = {{kPatternOf, "of"},
                  {kPatternFine, "fine"},
                  {kPatternThreshold, "threshold"},
                  {kPatternResolution, "resolution"},
                  {kPatternPeaks, "peaks"}};
  return pattern;
}

Schema ElementsSchema() {
  Schema elements;
  elements.columns = {{ValueType::kFormula}, {ValueType::kReal}, {ValueType::kReal},
                      {ValueType::kReal},    {ValueType::kFlag}, {ValueType::kReal},
                      {ValueType::kError}};
  elements.human = {{kElementSymbol, "Element"},
                    {kElementPercent, "Calcd", {}, Shown::kFixed, 2},
                    {kElementFound, "Found", {}, Shown::kFixed, 2},
                    {kElementDifference, "Difference", {}, Shown::kFixed, 2},
                    {kElementBeyond, "", {}, Shown::kFixed, 2, "beyond "}};
  elements.tsv = {{kElementSymbol, "symbol"},
                  {kElementPercent, "percent"},
                  {kElementFound, "found"},
                  {kElementDifference, "difference"},
                  {kElementError, "error"}};
  elements.json = {{kElementSymbol, "symbol"},
                   {kElementPercent, "percent"},
                   {kElementFound, "found"},
                   {kElementDifference, "difference"},
                   {kElementWithin, "within_tolerance"}};
  return elements;
}

// A peak's percent of the highest in concise notation; the highest itself, 100 exactly.
std::string RelativeText(const spectra::Peak& peak) {
  if (peak.relative == 100.0 && peak.relativeUncertainty == 0.0f) {
    return "100";
  }
  return text::Concise(peak.relative, peak.relativeUncertainty, 4);
}

bool AsksForIons(const SpectraRequest& request) {
  return !request.analysis.ions.empty() || request.analysis.foundMz.has_value();
}

// The elemental analysis is shown where it is asked for, and in a paper's
// lines without ions, which it then stands for.
bool ShowsElements(const SpectraRequest& request) {
  return request.ea || (request.report && request.analysis.ions.empty());
}

// "1 electron", "11 electrons".
std::string ElectronsText(double electrons) {
  return text::Shortest(electrons).str() + (electrons == 1.0 ? " electron" : " electrons");
}

std::string AnalysisErrorText(const spectra::AnalysisError& error) {
  switch (error.kind) {
    case spectra::AnalysisErrorKind::kNoIsotopeData:
      if (error.massNumber != 0) {
        return "no nuclide [" + std::to_string(error.massNumber) + error.symbol + "] is known";
      }
      return error.symbol + " has no stable isotope, so no monoisotopic mass or pattern";
    case spectra::AnalysisErrorKind::kTakesAwayTooMuch:
      return error.adduct + " takes away more " + error.symbol + " than the formula has";
    case spectra::AnalysisErrorKind::kLeavesNoAtoms:
      return error.adduct + " leaves no atoms";
    case spectra::AnalysisErrorKind::kDecimalCount:
      return error.adduct + " would have a decimal count of atoms: no such ion exists";
    case spectra::AnalysisErrorKind::kTooFewElectrons:
      return error.adduct + " would keep fewer than no electrons: its charge is more than the " +
             ElectronsText(error.electrons) + " of the ion's atoms";
    case spectra::AnalysisErrorKind::kFoundElementLacking:
      return "--found names " + error.symbol + ", which the formula lacks";
    case spectra::AnalysisErrorKind::kRefused:
      break;
  }
  return error.reason;
}

class SpectraTask : public RecordMaker {
 public:
  SpectraTask(const SpectraRequest& request, const chem::WeightsTable& weights, Encoding encoding)
      : schema_(SpectraSchema(request, weights)),
        request_(request),
        weights_(weights),
        json_(encoding == Encoding::kJson),
        people_(encoding == Encoding::kHuman),
        paper_(encoding == Encoding::kPaperLines),
        molarMass_(weights, true),
        analyser_(AnalysisOf(request, encoding), weights) {}

  const Schema& schema() const override { return schema_; }

  const Record& Make(std::string_view formula) override {
    const chem::ParsedFormula* parsed =
        molarMass_.Read(formula, kSpectraColumns, kSpectraTables, record_);
    if (request_.analysis.pattern) {
      record_.values[kAbundancesColumn] =
          chem::AbundancesId(request_.analysis.patternRequest.abundances);
    }
    if (parsed == nullptr) {
      return record_;
    }
    if (parsed->charge != 0 && !request_.analysis.ions.empty()) {
      RefuseIons(parsed->charge);
      return record_;
    }
    spectra::CompositionOf(*parsed, molecule_);
    spectra::AnalysisError error;
    if (!analyser_.Analyse(molecule_, analysis_, error)) {
      record_.failure = AnalysisErrorText(error);
      return record_;
    }
    if (json_) {
      molarMass_.Fill(*parsed, record_);
    }
    MolarMassColumns::Describe(analysis_, people_, record_);
    AddIons();
    AddPattern();
    AddElements();
    return record_;
  }

 private:
  // TSV shows no description of the molecule.
  static spectra::AnalysisRequest AnalysisOf(const SpectraRequest& request, Encoding encoding) {
    spectra::AnalysisRequest analysis = request.analysis;
    analysis.describe = encoding != Encoding::kTsv;
    analysis.elements = request.ea || request.report;
    return analysis;
  }

  // An adduct adds to a neutral molecule: a formula with a charge of its
  // own would silently stand for its own ion instead of the one asked for.
  void RefuseIons(std::int32_t charge) {
    record_.failure = "the formula has a charge of its own (" + chem::ChargeText(charge) +
                      "); --ion applies to neutral formulas";
    record_.usageError = true;
  }

  void AddIons() {
    for (const spectra::IonAnalysis& ion : analysis_.ions) {
      Record& row = record_.tables[kIonsTable].Add(kIonColumns);
      row.values[kIonAdduct] = std::string_view(ion.notation->text);
      if (paper_) {
        row.values[kIonSpelled] = spectra::SpelledForMethod(request_.ionisation, *ion.notation);
      }
      row.values[kIonHill] = std::string_view(ion.hill);
      row.values[kIonCharge] = ion.charge;
      row.values[kIonRadical] = ion.notation->radical;
      row.values[kIonMz] =
          Uncertain{ion.mz.mz,
                    {ion.mz.uncertainty, true},
                    people_ ? text::Concise(ion.mz.mz, ion.mz.uncertainty, 6) : std::string()};
      if (ion.found) {
        AddFound(ion, row);
      }
    }
  }

  void AddFound(const spectra::IonAnalysis& ion, Record& row) {
    row.values[kIonFound] = Real{*ion.found, false};
    row.values[kIonFoundText] = std::string_view(request_.foundMzText);
    row.values[kIonErrorMilliDalton] = Real{ion.errorMilliDalton, false};
    row.values[kIonErrorPpm] = Real{ion.errorPpm, false};
    row.values[kIonWithin] = ion.withinTolerance;
    if (!ion.withinTolerance) {
      row.values[kIonBeyond] = Real{request_.analysis.tolerancePpm, false};
      row.values[kIonError] = std::string_view("beyond the tolerance");
      Complain("the found m/z of " + ion.notation->text + " lies beyond the tolerance");
    }
  }

  // A fault beside the results: each of them in the one message.
  void Complain(const std::string& fault) {
    record_.complaint += (record_.complaint.empty() ? "" : "; ") + fault;
  }

  void AddPattern() {
    if (!analysis_.pattern) {
      return;
    }
    const spectra::PatternRequest& asked = request_.analysis.patternRequest;
    Record& pattern = record_.tables[kPatternTable].Add(kPatternColumns, 1);
    pattern.values[kPatternOf] = std::string_view(analysis_.patternOf);
    pattern.values[kPatternFine] = asked.fine;
    pattern.values[kPatternThreshold] = Real{asked.thresholdPercent, false};
    Phrase title;
    title.parts = {"Isotope pattern of " + analysis_.patternOf +
                   (asked.fine ? " (fine" : " (coarse")};
    if (asked.fine && asked.resolution > 0.0) {
      pattern.values[kPatternResolution] = Real{asked.resolution, false};
      title.parts.emplace_back(", merged at R = ");
      title.parts.emplace_back(Real{asked.resolution, false});
    }
    title.parts.emplace_back("; peaks from ");
    title.parts.emplace_back(Real{asked.thresholdPercent, false});
    title.parts.emplace_back(" % of the highest)");
    pattern.values[kPatternTitle] = std::move(title);
    pattern.values[kPatternAbundances] = chem::AbundancesName(asked.abundances);
    for (const spectra::Peak& peak : analysis_.pattern->peaks) {
      Record& row = pattern.tables[kPeaksTable].Add(kPeakColumns);
      row.values[kPeakMz] = Real{peak.mz, false};
      row.values[kPeakFraction] = Real{peak.fraction, false};
      row.values[kPeakRelative] = Uncertain{
          peak.relative, {peak.relativeUncertainty, true}, people_ ? RelativeText(peak) : ""};
    }
  }

  void AddElements() {
    if (!analysis_.elements || !ShowsElements(request_)) {
      return;
    }
    Phrase title;
    title.parts = {"Elemental analysis (mass %, weights " + std::string(weights_.name) + ")"};
    record_.values[kElementsTitleColumn] = std::move(title);
    for (const spectra::ElementPercent& element : *analysis_.elements) {
      Record& row = record_.tables[kElementsTable].Add(kElementColumns);
      row.values[kElementSymbol] = element.symbol;
      row.values[kElementPercent] = Real{element.percent, false};
      row.values[kElementWithin] = element.withinTolerance;
      if (element.found) {
        row.values[kElementFound] = Real{*element.found, false};
        row.values[kElementDifference] = Real{element.difference, false};
      }
      if (!element.withinTolerance) {
        row.values[kElementBeyond] = Real{request_.analysis.tolerance, false};
        row.values[kElementError] = std::string_view("beyond the tolerance");
      }
    }
    std::string named;
    for (std::string_view symbol : analysis_.beyondTolerance) {
      named += (named.empty() ? "" : ", ") + std::string(symbol);
    }
    if (!named.empty()) {
      Complain("the found " + named + " lies beyond the tolerance");
    }
  }

  Schema schema_;
  const SpectraRequest& request_;
  const chem::WeightsTable& weights_;
  bool json_;
  // The texts that only people's tables and a paper's lines show are made for them alone.
  bool people_;
  bool paper_;
  MolarMassColumns molarMass_;
  spectra::Analyser analyser_;
  spectra::Composition molecule_;
  spectra::FormulaAnalysis analysis_;
  Record record_;
};

}  // namespace

Schema SpectraSchema(const SpectraRequest& request, const chem::WeightsTable& weights) {
  Schema schema = MolarMassSchema(weights);
  schema.tsvComments.clear();
  schema.columns.resize(kSpectraColumns);
  schema.columns[kIonsColumn] = {ValueType::kTable, kIonsTable};
  schema.columns[kPatternColumn] = {ValueType::kSingle, kPatternTable};
  schema.columns[kElementsTitleColumn] = {ValueType::kPhrase};
  schema.columns[kElementsColumn] = {ValueType::kTable, kElementsTable};
  schema.tables.push_back(IonsSchema());
  schema.tables.push_back(PatternSchema());
  schema.tables.push_back(ElementsSchema());
  schema.spaced = true;
  schema.human = {{kFormulaColumn, "Formula"},
                  {kHillColumn, "Hill formula"},
                  {kMonoisotopicColumn, "Monoisotopic mass", {}, Shown::kValue, 0, {}, " u"},
                  {kNominalColumn, "Nominal mass"},
                  {kDbeColumn, "DBE"}};
  schema.tsv = {{kFormulaColumn, "formula"}};
  if (AsksForIons(request)) {
    schema.human.push_back({kIonsColumn, ""});
    schema.json.push_back({kIonsColumn, "ions"});
  }
  if (request.analysis.pattern) {
    schema.human.push_back({kPatternColumn, ""});
    schema.json.push_back({kAbundancesColumn, "abundances"});
    schema.json.push_back({kPatternColumn, "pattern"});
  }
  if (request.ea) {
    schema.human.push_back({kElementsTitleColumn, ""});
    schema.human.push_back({kElementsColumn, ""});
    schema.json.push_back({kElementsColumn, "ea"});
  }
  if (request.analysis.pattern) {
    schema.tsv.push_back({kPatternColumn, ""});
  } else if (AsksForIons(request)) {
    schema.tsv.push_back({kIonsColumn, ""});
  } else {
    schema.tsv.push_back({kElementsColumn, ""});
    if (&weights != &chem::ClassicWeights()) {
      schema.tsvComments.push_back("# weights: " + std::string(weights.name));
    }
  }
  return schema;
}

std::unique_ptr<RecordMaker> MakeSpectraTask(const SpectraRequest& request,
                                             const chem::WeightsTable& weights, Encoding encoding) {
  return std::make_unique<SpectraTask>(request, weights, encoding);
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/tasks/molar_mass.h"

#include <cmath>

#include "cli/formula_error_text.h"
#include "cli/spectra_adapter.h"
#include "text/number_text.h"

namespace cli {
namespace {

Schema RowsSchema() {
  Schema rows;
  rows.columns = {
      {ValueType::kFormula}, {ValueType::kCount}, {ValueType::kUncertain}, {ValueType::kUncertain}};
  rows.json = {{kRowSymbol, "symbol"},
               {kRowCount, "count"},
               {kRowAtomicMass, "atomic_mass", "atomic_mass_uncertainty"},
               {kRowPercent, "percent", "percent_uncertainty"},
               {kRowPercent, "percent_text", {}, Shown::kConcise},
               {kRowAtomicMass, "atomic_mass_text", {}, Shown::kConcise}};
  return rows;
}

Uncertain UncertainOf(double value, float uncertainty, const chem::FormattedValue& concise) {
  return {value, {uncertainty, true}, concise.text};
}

class MolarMassTask : public RecordMaker {
 public:
  MolarMassTask(const chem::WeightsTable& weights, Encoding encoding)
      : schema_(MolarMassSchema(weights)),
        encoding_(encoding),
        columns_(weights, encoding == Encoding::kJson),
        describer_(Describing(), weights) {}

  const Schema& schema() const override { return schema_; }

  const Record& Make(std::string_view formula) override {
    const chem::ParsedFormula* parsed =
        columns_.Read(formula, kMolarMassColumns, kMolarMassTables, record_);
    if (parsed == nullptr) {
      return record_;
    }
    if (encoding_ == Encoding::kListing) {
      record_.composition = &columns_.Compose(*parsed);
      return record_;
    }
    columns_.Fill(*parsed, record_);
    if (encoding_ == Encoding::kJson) {
      spectra::AnalysisError unused;
      spectra::CompositionOf(*parsed, molecule_);
      describer_.Analyse(molecule_, analysis_, unused);
      MolarMassColumns::Describe(analysis_, false, record_);
    }
    return record_;
  }

 private:
  static spectra::AnalysisRequest Describing() {
    spectra::AnalysisRequest request;
    request.describe = true;
    return request;
  }

  Schema schema_;
  Encoding encoding_;
  MolarMassColumns columns_;
  spectra::Analyser describer_;
  spectra::Composition molecule_;
  spectra::FormulaAnalysis analysis_;
  Record record_;
};

}  // namespace

Schema MolarMassSchema(const chem::WeightsTable& weights) {
  Schema schema;
  schema.columns = {{ValueType::kFormula},
                    {ValueType::kUncertain},
                    {ValueType::kError},
                    {ValueType::kCharge},
                    {ValueType::kText},
                    {ValueType::kText},
                    {ValueType::kTable, kRowsTable},
                    {ValueType::kUncertain},
                    {ValueType::kCount},
                    {ValueType::kFormula},
                    {ValueType::kReal},
                    {ValueType::kNotes}};
  schema.tables = {RowsSchema()};
  schema.human = {{kMolarMassColumn, ""}};
  schema.tsv = {{kFormulaColumn, "formula"},
                {kMolarMassColumn, "molar_mass", "uncertainty"},
                {kMolarMassColumn, "concise", {}, Shown::kConcise},
                {kErrorColumn, "error"},
                {kChargeColumn, "charge"}};
  schema.json = {{kFormulaColumn, "formula"},
                 {kMolarMassColumn, "molar_mass", "uncertainty"},
                 {kMolarMassColumn, "concise", {}, Shown::kConcise},
                 {kRowsColumn, "rows"},
                 {kChargeColumn, "charge"},
                 {kStateColumn, "state"},
                 {kErrorColumn, "error"},
                 {kNotesColumn, "notes"},
                 {kWeightsColumn, "weights"},
                 {kMonoisotopicColumn, "monoisotopic_mass", "monoisotopic_mass_uncertainty"},
                 {kNominalColumn, "nominal_mass"},
                 {kHillColumn, "hill"},
                 {kDbeColumn, "dbe"}};
  if (&weights != &chem::ClassicWeights()) {
    schema.tsvComments.push_back("# weights: " + std::string(weights.name));
  }
  return schema;
}

const chem::ParsedFormula* MolarMassColumns::Read(std::string_view formula, std::size_t columns,
                                                  std::size_t tables, Record& record) {
  record.Reset(columns, tables);
  record.values[kFormulaColumn] = formula;
  record.values[kWeightsColumn] = weights_.name;
  const chem::ParsedFormula& parsed = parser_.Parse(formula);
  if (!parsed.ok()) {
    record.failure = FormulaErrorText(parsed.error);
    return nullptr;
  }
  for (const chem::FormulaNote& note : parsed.notes) {
    record.notes.push_back(FormulaNoteText(note));
  }
  return &parsed;
}

chem::FormulaComposition& MolarMassColumns::Compose(const chem::ParsedFormula& parsed) {
  chem::FillComposition(parsed, weights_, composition_);
  return composition_;
}

void MolarMassColumns::Fill(const chem::ParsedFormula& parsed, Record& record) {
  Compose(parsed);
  const chem::CompositionResult sums =
      rows_ ? chem::ComputeFormula(composition_, chem::kPaperTargets, '.')
            : chem::SumFormula(composition_);
  const chem::FormattedValue concise =
      rows_ ? sums.molarMass : chem::FormatFormulaMolarMass(sums, chem::kPaperTargets, '.');
  record.values[kMolarMassColumn] =
      Uncertain{sums.totalMass, {std::sqrt(sums.totalVariance), false}, concise.text};
  record.values[kChargeColumn] = composition_.charge;
  if (!composition_.state.empty()) {
    record.values[kStateColumn] = composition_.state;
  }
  if (!rows_) {
    return;
  }
  Records& rows = record.tables[kRowsTable];
  for (const chem::RowResult& row : sums.rows) {
    const chem::CountedRow& counted = composition_.rows[static_cast<std::size_t>(row.row)];
    Record& filled = rows.Add(kRowColumns);
    filled.values[kRowSymbol] = counted.name();
    filled.values[kRowCount] = Real{counted.count, false};
    filled.values[kRowAtomicMass] = UncertainOf(counted.atomicMass, counted.uncertainty, row.mass);
    filled.values[kRowPercent] = UncertainOf(row.percentValue, row.percentUncertainty, row.percent);
  }
}

void MolarMassColumns::Describe(const spectra::FormulaAnalysis& analysis, bool concise,
                                Record& record) {
  record.values[kHillColumn] = std::string_view(analysis.hill);
  if (analysis.monoisotopic.ok()) {
    const spectra::ExactMass& mono = analysis.monoisotopic;
    record.values[kMonoisotopicColumn] =
        Uncertain{mono.mass,
                  {mono.uncertainty, true},
                  concise ? text::Concise(mono.mass, mono.uncertainty, 6) : std::string()};
    record.values[kNominalColumn] = Real{mono.nominal, false};
  }
  if (analysis.dbe) {
    record.values[kDbeColumn] = Real{*analysis.dbe, false};
  }
}

std::unique_ptr<RecordMaker> MakeMolarMassTask(const chem::WeightsTable& weights,
                                               Encoding encoding) {
  return std::make_unique<MolarMassTask>(weights, encoding);
}

}  // namespace cli

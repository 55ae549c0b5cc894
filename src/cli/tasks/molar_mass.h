// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string_view>

#include "chem/formula.h"
#include "chem/formula_composition.h"
#include "chem/weights.h"
#include "cli/records/record.h"
#include "cli/records/schema.h"
#include "cli/tasks/record_maker.h"
#include "spectra/analysis.h"

namespace cli {

// The columns of a formula's molar mass. The exact-mass description (Hill
// formula, DBE, monoisotopic and nominal mass) is shown by JSON alone here;
// the records of the spectra task begin with the same columns.
enum MolarMassColumn : std::int16_t {
  kFormulaColumn,    // formula: as given
  kMolarMassColumn,  // uncertain: the sum of the rows, the form's concise text
  kErrorColumn,      // error
  kChargeColumn,     // charge
  kStateColumn,      // text: "aq", missing for none
  kWeightsColumn,    // text: the table's name
  kRowsColumn,       // table: the rows of the percent composition
  kMonoisotopicColumn,
  kNominalColumn,
  kHillColumn,
  kDbeColumn,
  kNotesColumn,  // notes: on the formula's reading
  kMolarMassColumns
};
inline constexpr std::int16_t kRowsTable = 0;
inline constexpr std::int16_t kMolarMassTables = 1;

enum RowColumn : std::int16_t {
  kRowSymbol,      // formula: "C", "[13C]"
  kRowCount,       // count
  kRowAtomicMass,  // uncertain: the form's concise text
  kRowPercent,     // uncertain: the form's concise text, "100" for the whole
  kRowColumns
};

// People see the molar mass alone, one line a formula; TSV the formula, the
// molar mass, an error and the charge; JSON all of it with the rows.
Schema MolarMassSchema(const chem::WeightsTable& weights);

// The molar-mass columns of a record from a parsed formula, for the tasks
// whose records begin with them.
class MolarMassColumns {
 public:
  // `rows`: also the rows of the percent composition.
  MolarMassColumns(const chem::WeightsTable& weights, bool rows) : weights_(weights), rows_(rows) {}

  // Starts `record` (of `columns` and `tables`) for `formula`: the formula
  // and the table of atomic weights, which a failed record shows too, and
  // the notes on its reading. The parsed formula, valid until the next call;
  // null when it cannot be read, the record's failure saying why.
  const chem::ParsedFormula* Read(std::string_view formula, std::size_t columns, std::size_t tables,
                                  Record& record);
  // The composition of a formula that parsed, for the printed listing alone.
  chem::FormulaComposition& Compose(const chem::ParsedFormula& parsed);
  // The molar mass, charge and state (and rows) of a formula that parsed.
  void Fill(const chem::ParsedFormula& parsed, Record& record);
  // The exact-mass description of an analysis made with `describe`; with
  // `concise`, the monoisotopic mass's concise text for people.
  static void Describe(const spectra::FormulaAnalysis& analysis, bool concise, Record& record);

 private:
  const chem::WeightsTable& weights_;
  bool rows_;
  chem::FormulaParser parser_;
  chem::FormulaComposition composition_;
};

std::unique_ptr<RecordMaker> MakeMolarMassTask(const chem::WeightsTable& weights,
                                               Encoding encoding);

}  // namespace cli

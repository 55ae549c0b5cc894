// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chem/charge_text.h"
#include "chem/composition.h"
#include "chem/formula.h"
#include "chem/weights.h"

namespace chem {

// One row of a formula typed as text, with its atomic mass.
struct CountedRow {
  FormulaRow row;            // the element or nuclide and its exact count
  double count = 0.0;        // row.count()
  double atomicMass = 0.0;   // from the weights table, or for a nuclide from AME 2020
  float uncertainty = 0.0f;  // of atomicMass
  double rowMass = 0.0;      // atomicMass x count
  float rowVariance = 0.0f;  // (uncertainty x count)^2

  std::string name() const { return row.name(); }            // "C", "D", "[13C]"
  std::string countText() const { return row.countText(); }  // "0.95", "12"
};

// A formula's rows and charge, ready for the composition arithmetic.
struct FormulaComposition {
  std::vector<CountedRow> rows;
  std::int32_t charge = 0;
  std::string_view state;  // "aq", or empty
};

// The rows of `parsed` with masses: an element's from `weights`, a nuclide's
// from the nuclide table whatever `weights` is. Reuses the buffers of `out`.
void FillComposition(const ParsedFormula& parsed, const WeightsTable& weights,
                     FormulaComposition& out);

// The sums as the form makes them: each row's mass is its atomic mass times
// its count and its uncertainty scales with the count; the rows add, their
// variances too. An ion loses `charge` electron masses, their variance added.
// RowResult::row is the index into `rows`.
CompositionResult SumFormula(FormulaComposition& formula);
// The sums with the percent and atomic mass texts of every row.
CompositionResult ComputeFormula(FormulaComposition& formula, const ResultTargets& targets,
                                 char decimalChar);

// FormatWithUncertainty, but for the tiny uncertainties of nuclide masses
// (below 9.5e-9, and 0 for 12C) a fixed form to the uncertainty's digit,
// "13.0033548353(2)", its decimal separator where the fixed forms have it.
FormattedValue FormatFormulaValue(double value, double uncertainty, float targetColumn,
                                  char decimalChar);
// The molar mass text of `sums` by FormatFormulaValue; empty when no row counts.
FormattedValue FormatFormulaMolarMass(const CompositionResult& sums, const ResultTargets& targets,
                                      char decimalChar);

}  // namespace chem

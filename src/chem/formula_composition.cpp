// SPDX-License-Identifier: MIT
#include "chem/formula_composition.h"

#include <cmath>

#include "chem/nuclides.h"
#include "text/number_text.h"

namespace chem {
namespace {

// Gives each row of a parsed formula its mass, sums the rows into a molar mass and writes percents
// and masses as text. FillComposition comes first; SumFormula then stores each row's mass and
// variance in the same rows and returns the totals. ComputeFormula runs that sum itself and
// formats the rows from it, since a percent needs the finished total. Values with very small
// uncertainties take a fixed notation, the others go to FormatWithUncertainty.
constexpr double kWholePercent = 100.0;
constexpr double kSmallUncertainty = 9.5e-9;  // below it FormatWithUncertainty writes E forms
constexpr double kSmallestFixedValue = 1e-3;
constexpr int kExactDigits = 12;

// "Cl " gives "Cl"; a key without a blank comes back whole, as substr accepts npos as a length.
std::string_view Trimmed(std::string_view key) {
  return key.substr(0, key.find(' '));
}

void SetMass(const FormulaRow& row, const WeightsTable& weights, CountedRow& out) {
  if (row.massNumber == 0) {
    LookupSymbol(weights, row.symbol, out.atomicMass, out.uncertainty);
    return;
  }
  // The nuclide table is searched by the bare symbol, the weights table above by the padded key. A
  // nuclide that isn't found leaves mass and uncertainty at 0.
  const Nuclide* nuclide = FindNuclide(Trimmed(row.symbol), row.massNumber);
  out.atomicMass = nuclide != nullptr ? nuclide->mass : 0.0;
  out.uncertainty = nuclide != nullptr ? static_cast<float>(nuclide->uncertainty) : 0.0f;
}

// As the form's percent: the row's relative variance and the total's added.
void SetPercent(const CountedRow& row, const CompositionResult& sums, const ResultTargets& targets,
                char decimalChar, RowResult& result) {
  const double percent = row.rowMass / sums.totalMass * kWholePercent;
  result.percentValue = percent;
  // A neutral formula with one row divides a mass by itself and ends here. The single row of a
  // cation doesn't: its total lacks the electrons, so its percent is slightly above 100.
  if (percent == kWholePercent) {
    result.percent = FormattedValue{"100", targets.hundredColumn};
    return;
  }
  // Relative uncertainties of 3e-5 for the row and 4e-5 for the total combine to 5e-5, so 40
  // percent gets 0.002.
  result.percentUncertainty = static_cast<float>(
      percent * std::sqrt(static_cast<double>(row.rowVariance) / (row.rowMass * row.rowMass) +
                          sums.totalVariance / (sums.totalMass * sums.totalMass)));
  result.percent =
      FormatWithUncertainty(percent, result.percentUncertainty, targets.percent, decimalChar);
}

// The value to the decimal place of the uncertainty's one significant digit
// by the concise rule of text/number_text.h; an exact value to 12 digits.
std::string FixedConcise(double value, double uncertainty) {
  if (!(uncertainty > 0.0)) {
    return text::Significant(value, kExactDigits).str();
  }
  return text::Concise(value, uncertainty, 0);
}

}  // namespace

FormattedValue FormatFormulaValue(double value, double uncertainty, float targetColumn,
                                  char decimalChar) {
  if (uncertainty >= kSmallUncertainty || value < kSmallestFixedValue) {
    return FormatWithUncertainty(value, uncertainty, targetColumn, decimalChar);
  }
  std::string text = FixedConcise(value, uncertainty);
  const std::size_t point = text.find('.');
  // Counted before the separator is replaced: with a decimal comma the search would run on to the
  // "(". Text with neither character, such as "12", counts in full.
  const std::size_t wholeDigits = std::min(text.find_first_of(".("), text.size());
  if (point != std::string::npos) {
    text[point] = decimalChar;
  }
  // Moves the start left by one column per whole digit, so the separators line up: two digits
  // start at targetColumn + 1, three at targetColumn.
  const float start = targetColumn + 3.0f - static_cast<float>(wholeDigits);
  return {text, static_cast<std::int16_t>(std::nearbyint(start))};
}

FormattedValue FormatFormulaMolarMass(const CompositionResult& sums, const ResultTargets& targets,
                                      char decimalChar) {
  if (!sums.anyCounted) {
    return {};
  }
  return FormatFormulaValue(sums.totalMass, std::sqrt(sums.totalVariance), targets.mass,
                            decimalChar);
}

void FillComposition(const ParsedFormula& parsed, const WeightsTable& weights,
                     FormulaComposition& out) {
  // Rows kept by resize still hold the rowMass and rowVariance of an earlier formula until
  // SumFormula overwrites them.
  out.rows.resize(parsed.rows.size());
  for (std::size_t i = 0; i < parsed.rows.size(); ++i) {
    const FormulaRow& row = parsed.rows[i];
    CountedRow& counted = out.rows[i];
    counted.row = row;
    counted.count = row.count();
    SetMass(row, weights, counted);
  }
  out.charge = parsed.charge;
  out.state = parsed.state;
}

CompositionResult SumFormula(FormulaComposition& formula) {
  CompositionResult result;
  for (CountedRow& row : formula.rows) {
    const double uncertainty = row.uncertainty;
    row.rowMass = row.atomicMass * row.count;
    row.rowVariance = static_cast<float>(uncertainty * uncertainty * row.count * row.count);
    result.totalMass += row.rowMass;
    result.totalVariance += static_cast<double>(row.rowVariance);
    result.anyCounted = true;
  }
  if (formula.charge != 0) {
    // Signed, so a charge of -2 adds two electron masses. The variance takes the square of the
    // number, as all the electrons share one uncertain constant.
    const double electrons = formula.charge;
    result.totalMass -= electrons * kElectronMass;
    result.totalVariance +=
        electrons * electrons * kElectronMassUncertainty * kElectronMassUncertainty;
  }
  return result;
}

CompositionResult ComputeFormula(FormulaComposition& formula, const ResultTargets& targets,
                                 char decimalChar) {
  CompositionResult result = SumFormula(formula);
  if (!result.anyCounted) {
    return result;
  }
  for (std::size_t i = 0; i < formula.rows.size(); ++i) {
    const CountedRow& row = formula.rows[i];
    RowResult rowResult;
    rowResult.row = static_cast<std::int16_t>(i);
    SetPercent(row, result, targets, decimalChar, rowResult);
    rowResult.mass = FormatFormulaValue(row.atomicMass, row.uncertainty, targets.mass, decimalChar);
    result.rows.push_back(std::move(rowResult));
  }
  result.molarMass = FormatFormulaMolarMass(result, targets, decimalChar);
  return result;
}

}  // namespace chem

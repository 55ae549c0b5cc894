// SPDX-License-Identifier: MIT
#include "chem/composition.h"

#include <algorithm>
#include <cmath>

namespace chem {
namespace {

// Counts compares against exactly three blanks, so an empty string or a single blank would pass as
// a symbol.
constexpr std::string_view kBlankSymbol = "   ";
constexpr double kWholePercent = 100.0;

// Rows beyond the table are never read, whatever `lastRow` says.
std::int16_t LastUsableRow(std::int16_t lastRow) {
  // The result is at most 29. A negative lastRow passes through unchanged and the loops then visit
  // no row.
  return std::min<std::int16_t>(lastRow, kMaxRows - 1);
}

// Adds to whatever `result` holds, so it needs a fresh one. Rows that don't count are skipped, and
// their old RowMass and RowVariance stay in the table.
void SumRows(RowTable& table, std::int16_t lastRow, CompositionResult& result) {
  for (std::int16_t row = 0; row <= lastRow; ++row) {
    if (!table.Counts(row)) {
      continue;
    }
    const auto i = static_cast<std::size_t>(row);
    table.RowMass[i] = RowMassOf(table.AtomicMass[i], table.Count[i]);
    table.RowVariance[i] = RowVarianceOf(table.MassUncertainty[i], table.Count[i]);
    result.totalMass += table.RowMass[i];
    result.totalVariance += static_cast<double>(table.RowVariance[i]);
    result.anyCounted = true;
  }
}

// The row's relative variance and the total's are added as if independent.
void SetPercent(const RowTable& table, std::size_t i, const CompositionResult& sums,
                const ResultTargets& targets, char decimalChar, RowResult& result) {
  // Needs the finished total, hence a second pass after SumRows.
  const double percent = table.RowMass[i] / sums.totalMass * kWholePercent;
  result.percentValue = percent;
  // The exact comparison works because a sole counted row divides its mass by itself, giving 1 and
  // then 100. The uncertainty keeps its default of 0.
  if (percent == kWholePercent) {
    result.percent = FormattedValue{"100", targets.hundredColumn};
    return;
  }
  const double rowMass = table.RowMass[i];
  // A row of mass 50 and variance 0.09 in a total of 100 with variance 0.64 gives 50 *
  // sqrt(0.000036 + 0.000064) = 0.5.
  result.percentUncertainty = static_cast<float>(
      percent * std::sqrt(static_cast<double>(table.RowVariance[i]) / (rowMass * rowMass) +
                          sums.totalVariance / (sums.totalMass * sums.totalMass)));
  result.percent =
      FormatWithUncertainty(percent, result.percentUncertainty, targets.percent, decimalChar);
}

}  // namespace

double RowMassOf(double atomicMass, std::int32_t count) {
  return atomicMass * static_cast<double>(count);
}

// Widening the count first also keeps its square from overflowing: 100000 squared exceeds 32 bits.
// An uncertainty of 0.5 with count 4 gives 0.25 * 16 = 4.
float RowVarianceOf(float massUncertainty, std::int32_t count) {
  const double uncertainty = massUncertainty;
  const double rowCount = count;
  return static_cast<float>(uncertainty * uncertainty * rowCount * rowCount);
}

// A count of 1 means that a row starts to count as soon as it gets a symbol.
RowTable::RowTable() {
  Symbol.fill(std::string(kBlankSymbol));
  Count.fill(1);
}

// The range check must precede the cast, which would turn a negative row into a huge index.
bool RowTable::Counts(std::int16_t row) const {
  if (row < 0 || row >= kMaxRows) {
    return false;
  }
  const auto i = static_cast<std::size_t>(row);
  return Symbol[i] != kBlankSymbol && Count[i] > 0;
}

CompositionResult SumComposition(RowTable& table, std::int16_t lastRow) {
  CompositionResult result;
  SumRows(table, LastUsableRow(lastRow), result);
  return result;
}

FormattedValue FormatMolarMass(const CompositionResult& sums, const ResultTargets& targets,
                               char decimalChar) {
  if (!sums.anyCounted) {
    return {};
  }
  return FormatWithUncertainty(sums.totalMass, std::sqrt(sums.totalVariance), targets.mass,
                               decimalChar);
}

// Works in two passes: SumComposition fills the row shares and totals, then each counted row is
// set against them.
CompositionResult ComputeComposition(RowTable& table, std::int16_t lastRow,
                                     const ResultTargets& targets, char decimalChar) {
  CompositionResult result = SumComposition(table, lastRow);
  if (!result.anyCounted) {
    return result;
  }
  // The same clamp as in SumComposition, so both passes cover the same rows.
  const std::int16_t last = LastUsableRow(lastRow);
  for (std::int16_t row = 0; row <= last; ++row) {
    if (!table.Counts(row)) {
      continue;
    }
    const auto i = static_cast<std::size_t>(row);
    RowResult rowResult;
    rowResult.row = row;
    SetPercent(table, i, result, targets, decimalChar, rowResult);
    // This column shows the mass of one atom, not the row's share.
    rowResult.mass = FormatWithUncertainty(table.AtomicMass[i], table.MassUncertainty[i],
                                           targets.mass, decimalChar);
    result.rows.push_back(std::move(rowResult));
  }
  result.molarMass = FormatMolarMass(result, targets, decimalChar);
  return result;
}

}  // namespace chem

// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chem/format.h"

namespace chem {

inline constexpr std::int16_t kMaxRows = 30;

// The composition as parallel arrays over rows 0 to 29. A row counts when its
// Symbol is not three blanks and its Count is greater than 0.
struct RowTable {
  std::array<std::string, kMaxRows> Symbol;  // always 3 characters; "   " for an empty row
  std::array<std::int32_t, kMaxRows> Count{};
  std::array<double, kMaxRows> AtomicMass{};
  std::array<float, kMaxRows> MassUncertainty{};
  std::array<double, kMaxRows> RowMass{};
  std::array<float, kMaxRows> RowVariance{};

  RowTable();
  bool Counts(std::int16_t row) const;
};

// Target columns of the percent and mass columns, and the start column of the
// percent text "100" that one row holding the whole mass shows.
struct ResultTargets {
  float percent;
  float mass;
  std::int16_t hundredColumn;
};
inline constexpr ResultTargets kScreenTargets{18.0f, 36.0f, 23};
inline constexpr ResultTargets kPaperTargets{21.0f, 40.0f, 27};

struct RowResult {
  std::int16_t row = 0;
  FormattedValue percent;
  FormattedValue mass;
  double percentValue = 0.0;        // of the molar mass
  float percentUncertainty = 0.0f;  // 0 for a row holding the whole mass
};

struct CompositionResult {
  bool anyCounted = false;
  double totalMass = 0.0;
  double totalVariance = 0.0;
  std::vector<RowResult> rows;  // the counted rows, in increasing order
  FormattedValue molarMass;     // empty when no row counts
};

// One row's share of the sums: RowMass = AtomicMass x Count, and RowVariance
// = (MassUncertainty x Count)^2, formed in double from the widened single and
// stored rounded to single.
double RowMassOf(double atomicMass, std::int32_t count);
float RowVarianceOf(float massUncertainty, std::int32_t count);

// The composition arithmetic shared by the screen and the printed listing:
// writes RowMass and RowVariance of every counted row of 0..lastRow and
// returns the formatted percent, atomic mass and molar mass texts.
CompositionResult ComputeComposition(RowTable& table, std::int16_t lastRow,
                                     const ResultTargets& targets, char decimalChar);

// The sums alone, for callers that need only the molar mass: RowMass and
// RowVariance written as above, anyCounted and the totals set, no texts.
CompositionResult SumComposition(RowTable& table, std::int16_t lastRow);
// The molar mass text of `sums`; empty when no row counts.
FormattedValue FormatMolarMass(const CompositionResult& sums, const ResultTargets& targets,
                               char decimalChar);

}  // namespace chem

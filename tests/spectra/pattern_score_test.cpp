// SPDX-License-Identifier: MIT
#include "spectra/pattern_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using spectra::MeasuredPeak;
using spectra::MzTolerance;
using spectra::Peak;

std::vector<Peak> Computed(std::initializer_list<std::pair<double, double>> peaks) {
  std::vector<Peak> computed;
  for (const auto& [mz, fraction] : peaks) {
    Peak peak;
    peak.mz = mz;
    peak.fraction = fraction;
    computed.push_back(peak);
  }
  return computed;
}

constexpr MzTolerance kFivePpm{5.0, MzTolerance::Unit::kPpm};

// Each expectation is the cosine worked by hand over the peaks' relative
// intensities: a . b / (|a| |b|), unmatched peaks adding to one norm only.
TEST(PatternScore, IsTheCosineOverMatchedAndUnmatchedPeaks) {
  const std::vector<Peak> computed = Computed({{500.0, 0.6}, {501.0, 0.3}, {502.0, 0.06}});
  struct Case {
    const char* name;
    std::vector<MeasuredPeak> measured;
    double score;
  };
  const Case cases[] = {
      {"the same intensities", {{500.0, 100.0}, {501.0, 50.0}, {502.0, 10.0}}, 1.0},
      {"on another scale, 1 ppm off", {{500.0005, 6e6}, {501.0005, 3e6}, {502.0005, 6e5}}, 1.0},
      // a = (1, 0.5), b = (1, 0.5, 0.1): 1.25 / sqrt(1.25 x 1.26)
      {"the third peak not measured", {{500.0, 100.0}, {501.0, 50.0}}, std::sqrt(1.25 / 1.26)},
      // a = (1, 0.5, 0, 0.2), b = (1, 0.5, 0.1, 0): 1.25 / sqrt(1.29 x 1.26)
      {"a measured peak the pattern lacks",
       {{500.0, 100.0}, {501.0, 50.0}, {503.0, 20.0}},
       1.25 / std::sqrt(1.29 * 1.26)},
      // a = (1, 0, 0.5 at 501.01), b = (1, 0.5, 0.1): 1 / sqrt(1.25 x 1.26)
      {"a peak 20 ppm off is unmatched",
       {{500.0, 100.0}, {501.01, 50.0}},
       1.0 / std::sqrt(1.25 * 1.26)},
      {"nothing matches", {{400.0, 100.0}, {401.0, 20.0}}, 0.0},
      {"no intensity", {{500.0, 0.0}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(spectra::PatternScore(c.measured, computed, kFivePpm, 0.01), c.score, 1e-12);
  }
}

TEST(PatternScore, MatchesEachPeakOnceTheClosestFirst) {
  const std::vector<Peak> computed = Computed({{500.0, 1.0}});
  // Both lie within 5 ppm of 500 (4 and 2 ppm); the closer one pairs with it:
  // a = (0.5 paired, 1 unpaired), b = (1): 0.5 / sqrt(1.25).
  const std::vector<MeasuredPeak> measured = {{500.002, 100.0}, {500.001, 50.0}};
  EXPECT_NEAR(spectra::PatternScore(measured, computed, kFivePpm, 0.01), 0.5 / std::sqrt(1.25),
              1e-12);
}

TEST(PatternScore, LeavesOutPeaksBelowTheThresholdOnEitherSide) {
  const std::vector<Peak> computed = Computed({{500.0, 1.0}, {501.0, 0.0004}});
  const std::vector<MeasuredPeak> measured = {{500.0, 100.0}, {502.0, 0.03}};
  // Both small peaks are below 0.05 % of their side's highest.
  EXPECT_NEAR(spectra::PatternScore(measured, computed, kFivePpm, 0.05), 1.0, 1e-12);
  // At 0.01 % both count, each unmatched: 1 / sqrt((1 + 0.0003^2)(1 + 0.0004^2)).
  EXPECT_NEAR(spectra::PatternScore(measured, computed, kFivePpm, 0.01),
              1.0 / std::sqrt((1 + 0.0003 * 0.0003) * (1 + 0.0004 * 0.0004)), 1e-12);
}

TEST(PatternScore, MatchesWithinAMilliDaltonTolerance) {
  const std::vector<Peak> computed = Computed({{500.0, 1.0}, {501.0, 0.5}});
  const std::vector<MeasuredPeak> measured = {{500.0019, 2.0}, {501.0021, 1.0}};
  const MzTolerance twoMilli{2.0, MzTolerance::Unit::kMilliDalton};
  // The first lies 1.9 mDa off, the second 2.1: one pair (1, 1) and two
  // unmatched peaks of 0.5: 1 / 1.25.
  EXPECT_NEAR(spectra::PatternScore(measured, computed, twoMilli, 0.01), 1.0 / 1.25, 1e-12);
}

}  // namespace

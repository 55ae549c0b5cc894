// SPDX-License-Identifier: MIT
#include "spectra/pattern_score.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace spectra {
namespace {

struct Pair {
  double distance;
  std::size_t measured;
  std::size_t computed;
};

double Highest(std::span<const MeasuredPeak> peaks) {
  double highest = 0.0;
  for (const MeasuredPeak& peak : peaks) {
    highest = std::max(highest, peak.intensity);
  }
  return highest;
}

double Highest(std::span<const Peak> peaks) {
  double highest = 0.0;
  for (const Peak& peak : peaks) {
    highest = std::max(highest, peak.fraction);
  }
  return highest;
}

}  // namespace

double PatternScore(std::span<const MeasuredPeak> measured, std::span<const Peak> computed,
                    const MzTolerance& tolerance, double thresholdPercent) {
  const double measuredTop = Highest(measured);
  const double computedTop = Highest(computed);
  if (!(measuredTop > 0.0) || !(computedTop > 0.0)) {
    return 0.0;
  }
  const double share = thresholdPercent / 100.0;
  // Intensities relative to each side's highest; 0 for a peak below the threshold.
  std::vector<double> a(measured.size());
  std::vector<double> b(computed.size());
  for (std::size_t i = 0; i < measured.size(); ++i) {
    const double relative = measured[i].intensity / measuredTop;
    a[i] = relative >= share ? relative : 0.0;
  }
  for (std::size_t j = 0; j < computed.size(); ++j) {
    const double relative = computed[j].fraction / computedTop;
    b[j] = relative >= share ? relative : 0.0;
  }
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < measured.size(); ++i) {
    for (std::size_t j = 0; j < computed.size(); ++j) {
      if (a[i] > 0.0 && b[j] > 0.0 && WithinTolerance(measured[i].mz, computed[j].mz, tolerance)) {
        pairs.push_back({std::abs(measured[i].mz - computed[j].mz), i, j});
      }
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
    return x.distance < y.distance ||
           (x.distance == y.distance &&
            (x.measured < y.measured || (x.measured == y.measured && x.computed < y.computed)));
  });
  std::vector<bool> measuredTaken(measured.size());
  std::vector<bool> computedTaken(computed.size());
  double product = 0.0;
  for (const Pair& pair : pairs) {
    if (!measuredTaken[pair.measured] && !computedTaken[pair.computed]) {
      measuredTaken[pair.measured] = computedTaken[pair.computed] = true;
      product += a[pair.measured] * b[pair.computed];
    }
  }
  // Unmatched peaks add to the norms only: the other side is 0 there.
  double normA = 0.0;
  double normB = 0.0;
  for (double x : a) {
    normA += x * x;
  }
  for (double y : b) {
    normB += y * y;
  }
  return std::clamp(product / std::sqrt(normA * normB), 0.0, 1.0);
}

}  // namespace spectra

// SPDX-License-Identifier: MIT
#include "spectra/mz_tolerance.h"

#include <cmath>
#include <limits>

namespace spectra {

MzInterval CalculatedWithin(double measured, const MzTolerance& tolerance) {
  constexpr double kWidening = 1e-12;
  MzInterval interval;
  if (tolerance.unit == MzTolerance::Unit::kMilliDalton) {
    interval.low = measured - tolerance.value / 1e3;
    interval.high = measured + tolerance.value / 1e3;
  } else {
    // |measured - c| / c <= t exactly when measured / (1 + t) <= c <= measured / (1 - t).
    const double t = tolerance.value / 1e6;
    interval.low = measured / (1.0 + t);
    interval.high = t < 1.0 ? measured / (1.0 - t) : std::numeric_limits<double>::infinity();
  }
  const double widening = kWidening * std::abs(measured) + kWidening;
  interval.low -= widening;
  interval.high += widening;
  return interval;
}

}  // namespace spectra

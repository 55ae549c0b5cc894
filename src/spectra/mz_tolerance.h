// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace spectra {

// How far a measured m/z may lie from a calculated one.
struct MzTolerance {
  enum class Unit : std::int16_t { kPpm, kMilliDalton };
  double value = 5.0;  // >= 0
  Unit unit = Unit::kPpm;
};

// The error of a measured m/z against a calculated one, as --found reports it.
inline double ErrorPpm(double measured, double calculated) {
  return (measured - calculated) / calculated * 1e6;
}
inline double ErrorMilliDalton(double measured, double calculated) {
  return (measured - calculated) * 1e3;
}

// |error| <= tolerance in the tolerance's unit, inclusive.
inline bool WithinTolerance(double measured, double calculated, const MzTolerance& tolerance) {
  const double error = tolerance.unit == MzTolerance::Unit::kPpm
                           ? ErrorPpm(measured, calculated)
                           : ErrorMilliDalton(measured, calculated);
  return error <= tolerance.value && error >= -tolerance.value;
}

// The calculated values within the tolerance of `measured` lie in [low,
// high], which is a little wider than they need (a relative 1e-12), so that
// WithinTolerance decides each value itself. A ppm tolerance of 10^6 or more
// has no upper end: high is then infinite.
struct MzInterval {
  double low = 0.0;
  double high = 0.0;
};
MzInterval CalculatedWithin(double measured, const MzTolerance& tolerance);

}  // namespace spectra

// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>

namespace chem {

// The integer nearest to `value`, halves to even, as std::nearbyint gives it
// in the default rounding mode, but without a call into the maths library,
// which the command line then need not load. Adding and taking away 2^52
// leaves no fraction bits; larger values, infinities and NaN are returned
// as they are.
inline double NearestInteger(double value) {
  constexpr double kNoFractionBits = 4503599627370496.0;  // 2^52
  if (!(std::fabs(value) < kNoFractionBits))
    return value;
  const double shift = std::copysign(kNoFractionBits, value);
  return std::copysign((value + shift) - shift, value);
}

}  // namespace chem

// SPDX-License-Identifier: MIT
#include "chem/nearest_integer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chem {
namespace {

// Bit for bit what std::nearbyint gives in the default rounding mode: halves
// to even, the sign of zero kept, large values and non-finite ones untouched.
TEST(NearestInteger, AgreesWithNearbyint) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const double kCases[] = {0.0,
                           -0.0,
                           0.4,
                           -0.4,
                           0.5,
                           -0.5,
                           1.5,
                           2.5,
                           -2.5,
                           0.49999999999999994,
                           2.4999999999999996,
                           1e6 + 0.5,
                           2147483647.5,
                           -2147483648.5,
                           4503599627370495.5,
                           4503599627370497.0,
                           9007199254740993.0,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::denorm_min(),
                           kInfinity,
                           -kInfinity};
  for (const double value : kCases) {
    SCOPED_TRACE(value);
    const double expected = std::nearbyint(value);
    const double got = NearestInteger(value);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::signbit(got), std::signbit(expected));
  }
  EXPECT_TRUE(std::isnan(NearestInteger(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
}  // namespace chem

// SPDX-License-Identifier: MIT
#include "chem/propagation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace chem {
namespace {

// Two inputs x = 2.0(1) and y = 3.0(2); by hand: u(x + y) = sqrt(0.1^2 +
// 0.2^2), u(x y) = sqrt((3 x 0.1)^2 + (2 x 0.2)^2) = 0.5, u(x x) = 2 x 2 x
// 0.1 = 0.4 (not sqrt 2 x 0.2), u(x / x) = u(x - x) = 0.
class PropagationTest : public ::testing::Test {
 protected:
  InputSet inputs_;
  Propagated x_ = inputs_.Add(2.0, 0.1f);
  Propagated y_ = inputs_.Add(3.0, 0.2f);
};

TEST_F(PropagationTest, IndependentInputsAddInQuadrature) {
  EXPECT_FLOAT_EQ(inputs_.UncertaintyOf(x_ + y_), static_cast<float>(std::sqrt(0.01 + 0.04)));
  EXPECT_FLOAT_EQ(inputs_.UncertaintyOf(x_ - y_), static_cast<float>(std::sqrt(0.01 + 0.04)));
  EXPECT_FLOAT_EQ(inputs_.UncertaintyOf(x_ * y_), 0.5f);
  const Measured quotient = inputs_.Evaluate(x_ / y_);
  EXPECT_DOUBLE_EQ(quotient.value, 2.0 / 3.0);
  EXPECT_FLOAT_EQ(
      quotient.uncertainty,
      static_cast<float>(2.0 / 3.0 * std::sqrt(0.05 * 0.05 + (0.2 / 3.0) * (0.2 / 3.0))));
}

TEST_F(PropagationTest, AnInputSharedByTermsCountsOnce) {
  EXPECT_FLOAT_EQ(inputs_.UncertaintyOf(x_ * x_), 0.4f);
  EXPECT_EQ(inputs_.UncertaintyOf(x_ / x_), 0.0f);
  EXPECT_EQ(inputs_.UncertaintyOf(x_ - x_), 0.0f);
  // (x + y) / x = 1 + y / x: y's share 0.2 / 2, x's share 3 x 0.1 / 4.
  EXPECT_FLOAT_EQ(inputs_.UncertaintyOf((x_ + y_) / x_),
                  static_cast<float>(std::hypot(0.1, 0.075)));
}

TEST_F(PropagationTest, ConstantsAndExactInputsCarryNoUncertainty) {
  const Propagated exact = inputs_.Add(5.0, 0.0f);
  EXPECT_TRUE(exact.sensitivities().empty());
  const Measured scaled = inputs_.Evaluate(x_ * 4.0 + Propagated(1.0) + exact);
  EXPECT_DOUBLE_EQ(scaled.value, 14.0);
  EXPECT_FLOAT_EQ(scaled.uncertainty, 0.4f);
}

}  // namespace
}  // namespace chem

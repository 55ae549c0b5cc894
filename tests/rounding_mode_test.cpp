// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Quotients under one rounding mode, in the SSE unit (double) and in the
// x87 unit (long double).
struct Quotients {
  double third;
  double minusThird;
  long double thirdLong;
  long double minusThirdLong;
};

Quotients DivideUnder(int mode) {
  volatile double one = 1.0;
  volatile double three = 3.0;
  volatile long double oneLong = 1.0L;
  volatile long double threeLong = 3.0L;
  EXPECT_EQ(std::fesetround(mode), 0);
  EXPECT_EQ(std::fegetround(), mode);
  const Quotients q{one / three, -one / three, oneLong / threeLong, -oneLong / threeLong};
  std::fesetround(FE_TONEAREST);
  return q;
}

// Each mode set is the one read back, and both units round by it: upward and
// downward land on neighbouring values, toward zero as downward for 1/3 and
// as upward for -1/3, and to nearest on one of the two.
TEST(RoundingMode, EachModeTakesEffectAndIsReadBack) {
  const Quotients up = DivideUnder(FE_UPWARD);
  const Quotients down = DivideUnder(FE_DOWNWARD);
  const Quotients zero = DivideUnder(FE_TOWARDZERO);
  const Quotients nearest = DivideUnder(FE_TONEAREST);
  EXPECT_EQ(up.third, std::nextafter(down.third, 1.0));
  EXPECT_EQ(zero.third, down.third);
  EXPECT_EQ(zero.minusThird, up.minusThird);
  EXPECT_EQ(down.minusThird, -up.third);
  EXPECT_TRUE(nearest.third == up.third || nearest.third == down.third);
  EXPECT_EQ(up.thirdLong, std::nextafter(down.thirdLong, 1.0L)) << "x87";
  EXPECT_EQ(zero.thirdLong, down.thirdLong) << "x87";
  EXPECT_EQ(zero.minusThirdLong, up.minusThirdLong) << "x87";
  EXPECT_EQ(down.minusThirdLong, -up.thirdLong) << "x87";
  EXPECT_TRUE(nearest.thirdLong == up.thirdLong || nearest.thirdLong == down.thirdLong);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(RoundingMode, AnUnknownModeIsRefusedAndChangesNothing) {
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  EXPECT_NE(std::fesetround(0x1234), 0);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
}

// The runtime's from_chars and to_chars, which set the mode around their
// work, leave it as they found it, and round trip in the default mode.
TEST(RoundingMode, NumberConversionsKeepTheMode) {
  for (const int mode : {FE_DOWNWARD, FE_TONEAREST}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(std::fesetround(mode), 0);
    const std::string text = "0.1";
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    char buffer[32];
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    EXPECT_EQ(std::fegetround(), mode);
    std::fesetround(FE_TONEAREST);
    if (mode == FE_TONEAREST) {
      EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(end - buffer)), "0.1");
    }
  }
}

}  // namespace

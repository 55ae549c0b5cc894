// SPDX-License-Identifier: MIT
// Number text against hand arithmetic; where a double's own digits matter,
// its exact decimal expansion as Python's decimal.Decimal(float) gives it.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(ShortestTest, ReadsBackAsTheSameNumber) {
  EXPECT_EQ(text::Shortest(0.1).view(), "0.1");
  EXPECT_EQ(text::Shortest(1e20).view(), "1e+20");
  EXPECT_EQ(text::Shortest(2.5, ',').view(), "2,5");
  // A float's own shortest digits, not those of the double it widens to
  // (0.00007000000186963007...).
  EXPECT_EQ(text::Shortest(7e-05f).view(), "7e-05");
  EXPECT_EQ(text::Shortest(static_cast<double>(7e-05f)).view(), "7.000000186963007e-05");
  EXPECT_EQ(text::Integer(-2).view(), "-2");
  EXPECT_EQ(text::Integer(std::numeric_limits<std::int64_t>::min()).view(), "-9223372036854775808");
}

TEST(FixedTest, PlacesAsAskedAndNeverMoreThanSeventeenDigits) {
  struct Case {
    double value;
    int decimals;
    char decimalChar;
    const char* text;
  };
  const Case kCases[] = {
      {180.10190, 4, '.', "180.1019"},
      // 12.3450000000000006394...: above the tie.
      {12.345, 2, '.', "12.35"},
      // 1.00499999999999989341...: below it.
      {1.005, 2, ',', "1,00"},
      // An exact tie goes to the even digit.
      {2.5, 0, '.', "2"},
      {3.5, 0, '.', "4"},
      {-0.001, 2, '.', "0.00"},
      {123456789012.5, 4, '.', "123456789012.5000"},
      // 0.1000000000000000055511...: twenty places would claim twenty digits.
      {0.1, 20, '.', "0.1"},
      {1e20, 4, '.', "100000000000000000000"},
      {kInfinity, 2, '.', "inf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text::Fixed(c.value, c.decimals, c.decimalChar).view(), c.text);
  }
}

// The largest doubles fill the text in place, never past its end.
TEST(FixedTest, TheLargestDoublesFit) {
  const std::string largest(text::Fixed(std::numeric_limits<double>::max(), 40).view());
  EXPECT_EQ(largest, "17976931348623157" + std::string(292, '0'));
  const std::string negative(text::Fixed(-1e308, 4, ',').view());
  EXPECT_EQ(negative, "-1" + std::string(308, '0'));
  EXPECT_EQ(std::string(text::Fixed(1e60, 4).view()), "1" + std::string(60, '0'));
}

TEST(SignificantTest, AsPercentG) {
  EXPECT_EQ(text::Significant(0.8957269, 6).view(), "0.895727");
  EXPECT_EQ(text::Significant(0.000515425, 6).view(), "0.000515425");
  EXPECT_EQ(text::Significant(1.5e-5, 6).view(), "1.5e-05");
  EXPECT_EQ(text::Significant(13.00335483534, 12, ',').view(), "13,0033548353");
  EXPECT_EQ(text::Significant(12.0, 12).view(), "12");
}

TEST(ConciseTest, OneDigitOfTheUncertaintyInTheValuesLastPlace) {
  struct Case {
    double value;
    double uncertainty;
    const char* text;
  };
  const Case kCases[] = {
      {10.6612, 0.0213, "10.66(2)"},
      {0.9172, 0.00249, "0.917(2)"},
      {180.1019060, 4.3e-10, "180.1019060000(4)"},
      {-180.1019, 0.0004, "-180.1019(4)"},
      // 0.096 rounds to 0.10: one digit of the next place.
      {12.3456, 0.096, "12.3(1)"},
      // Half away from zero: 0.25 gives 0.3.
      {7.0, 0.25, "7.0(3)"},
      // A place left of the units: the uncertainty written in full.
      {1234.5, 12.0, "1230(10)"},
      {7.0, 20.0, "10(20)"},
      {3.0, 20.0, "0(20)"},
      {-7.0, 20.0, "-10(20)"},
      // Half an ulp of 51539607527.99945 is 2^-18 = 3.8e-6, far above 1e-14.
      {51539607527.99945, 1e-14, "51539607527.999451(4)"},
      // Half an ulp of 1.2e17 is 8: 18 digits with (8); 17 with (10).
      {1.2e17, 1.0, "120000000000000000(10)"},
      // 12000013.0033548343926...: half an ulp (9.3e-10) gives ten places
      // and 18 digits; nine places leave 17.
      {12000013.0033548353, 2.5e-10, "12000013.003354834(1)"},
      // Rounding that carries into a new leading digit.
      {999.96, 0.04, "999.96(4)"},
      {42.0, 0.0, "42.0000"},
      {kInfinity, 0.1, "inf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text::Concise(c.value, c.uncertainty, 4), c.text);
  }
  EXPECT_EQ(text::Concise(10.6612, 0.0213, 4, ','), "10,66(2)");
}

TEST(ConciseTest, HugeValuesAreWrittenInFullWithoutOverflow) {
  const std::string text = text::Concise(1e300, 1e299, 2);
  EXPECT_EQ(text, "10" + std::string(299, '0') + "(1" + std::string(299, '0') + ")");
}

// The digits are those of the "C" locale whatever LC_NUMERIC says.
TEST(NumberTextTest, TheLocaleChangesNothing) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  }
  const std::string fixed(text::Fixed(13.0033548353, 10).view());
  const std::string concise = text::Concise(13.00335483534, 2.5e-10, 4);
  const std::string significant(text::Significant(0.5, 6).view());
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(fixed, "13.0033548353");
  EXPECT_EQ(concise, "13.0033548353(3)");
  EXPECT_EQ(significant, "0.5");
}

}  // namespace

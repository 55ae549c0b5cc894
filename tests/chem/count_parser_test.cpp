// SPDX-License-Identifier: MIT
#include "chem/count_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace chem {
namespace {

// Runs ParseLeadingNumber and ParseCount over tables of text and expected result, with a trace
// naming the text so that a failing row identifies itself. The first reads the number a text
// begins with as a double; the second gives a 32-bit count or reports it as too large.
struct LeadingNumberCase {
  std::string_view text;
  double value;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// An unfinished exponent is dropped, so "1e+" gives 1, while "-.5e1x" reads -0.5 times 10. Blanks
// are skipped before the sign but not after it.
constexpr LeadingNumberCase kLeadingNumberCases[] = {
    {"", 0.0},        {"abc", 0.0},    {"  12abc", 12.0}, {"\t\n\r 5", 5.0}, {"1.25", 1.25},
    {"-.5e1x", -5.0}, {"+7", 7.0},     {"5.", 5.0},       {".", 0.0},        {"-", 0.0},
    {"e5", 0.0},      {"1e", 1.0},     {"1e+", 1.0},      {"2E2", 200.0},    {"1,5", 1.0},
    {"0x10", 0.0},    {"1e400", kInf}, {"-1e400", -kInf}, {"1e-400", 0.0},   {"0.0001e-400", 0.0},
    {"12 34", 12.0},  {" - 5", 0.0},   {"3.5e-1", 0.35},
};

TEST(ParseLeadingNumberTest, ReadsTheLongestLeadingNumber) {
  for (const LeadingNumberCase& c : kLeadingNumberCases) {
    SCOPED_TRACE(std::string("text '") + std::string(c.text) + "'");
    EXPECT_EQ(ParseLeadingNumber(c.text), c.value);
  }
}

TEST(ParseLeadingNumberTest, AHugeRunOfDigitsOverflowsToInfinity) {
  EXPECT_EQ(ParseLeadingNumber(std::string(400, '9')), kInf);
  EXPECT_EQ(ParseLeadingNumber("0." + std::string(400, '0') + "1"), 0.0);
}

struct CountCase {
  std::string_view text;
  bool tooLarge;
  std::int32_t value;
};

// The range is checked after rounding: 2147483647.4 rounds down and fits, but 2147483647.5 ties to
// the even 2147483648, one past the maximum.
constexpr CountCase kCountCases[] = {
    {"", false, 0},
    {"0", false, 0},
    {"00", false, 0},
    {"007", false, 7},
    {"2147483647", false, 2147483647},
    {"2147483648", true, 0},
    {"-2147483648", false, -2147483647 - 1},
    {"-2147483649", true, 0},
    {"-5", false, -5},
    {"2.5", false, 2},
    {"3.5", false, 4},
    {"-2.5", false, -2},
    {"0.5", false, 0},
    {"1.5000001", false, 2},
    {"  12abc", false, 12},
    {"abc", false, 0},
    {"1e3", false, 1000},
    {"2147483647.4", false, 2147483647},
    {"2147483647.5", true, 0},
    {"99999999999999999999", true, 0},
    {"1e400", true, 0},
    {"-1e400", true, 0},
};

TEST(ParseCountTest, RoundsHalfToEvenAndChecksTheRange) {
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(std::string("text '") + std::string(c.text) + "'");
    const CountReading reading = ParseCount(c.text);
    EXPECT_EQ(reading.tooLarge, c.tooLarge);
    // The value has no agreed content when tooLarge is set, so it is not compared.
    if (!c.tooLarge) {
      EXPECT_EQ(reading.value, c.value);
    }
  }
}

}  // namespace
}  // namespace chem

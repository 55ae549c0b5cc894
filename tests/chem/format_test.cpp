// SPDX-License-Identifier: MIT
#include "chem/format.h"

#include "reference_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace chem {
namespace {

struct FormatCase {
  double value;
  double uncertainty;
  float target;
  std::string_view text;  // separator written as '.'
  std::int16_t startColumn;
};

constexpr FormatCase kFormatCases[] = {
    // Decimal form.
    {12.011, 0.001, 36.0f, "12.011(1)", 37},
    {1.00794, 0.00007, 36.0f, "1.00794(7)", 38},
    {180.15768, 0.0063205, 36.0f, "180.158(6)", 36},
    {3.14159, 0.0095, 18.0f, "3.14(1)", 20},
    {9.999996, 0.00003, 36.0f, "10.00000(3)", 37},
    {500.0, 0.9499999, 36.0f, "500.0(9)", 36},
    {0.5, 9.5e-9, 18.0f, "0.50000000(1)", 20},
    // Units form.
    {500.0, 0.95, 36.0f, "500(1)", 36},
    {98.0, 1.0, 36.0f, "98(1)", 37},
    {1234.4, 0.96, 36.0f, "1234(1)", 35},
    {1234.5, 2.0, 36.0f, "1235(2)", 35},
    // Large exponent form.
    {980.0, 10.0, 36.0f, "9.8(1)E2", 36},
    {500.0, 9.5, 36.0f, "5.0(1)E2", 36},
    {2049.0, 95.0, 36.0f, "2.0(1)E3", 36},
    {99.5, 9.5, 36.0f, "1.1(1)E2", 36},
    {12.5, 10.0, 36.0f, "1.(1)E1", 36},
    // Small exponent form.
    {0.0123, 0.00000000096, 18.0f, "1.2300000(1)E-2", 19},
    {0.000009645497, 0.00000000000154, 18.0f, "9.645497(2)E-6", 19},
    {0.5, 9.4e-9, 18.0f, "5.00000000(9)E-1", 19},
    // A ten-digit mantissa rounding up to 10 becomes the next power of ten.
    {9.9999999996e-5, 1e-14, 18.0f, "1.0000000000(1)E-4", 19},
    {9.99999999996e-5, 2e-10, 18.0f, "1.000000(2)E-4", 19},
    // Printed targets.
    {11.189773, 0.0008, 21.0f, "11.1898(8)", 22},
    {15.9994, 0.0003, 40.0f, "15.9994(3)", 41},
};

std::string WithSeparator(std::string_view text, char separator) {
  std::string result(text);
  for (char& c : result) {
    if (c == '.') {
      c = separator;
    }
  }
  return result;
}

TEST(FormatWithUncertaintyTest, WorkedExamplesForPointAndComma) {
  for (const FormatCase& c : kFormatCases) {
    for (char separator : {'.', ','}) {
      SCOPED_TRACE(std::string(c.text) + " with separator " + separator);
      const FormattedValue formatted =
          FormatWithUncertainty(c.value, c.uncertainty, c.target, separator);
      EXPECT_EQ(formatted.text, WithSeparator(c.text, separator));
      EXPECT_EQ(formatted.startColumn, c.startColumn);
    }
  }
}

TEST(FormatWithUncertaintyTest, DecimalBoundIsTheFloatNearestPointNinetyFive) {
  const double bound = static_cast<double>(0.95f);
  const double below = std::nextafter(bound, 0.0);
  EXPECT_EQ(FormatWithUncertainty(500.0, bound, 36.0f, '.').text, "500(1)");
  EXPECT_EQ(FormatWithUncertainty(500.0, below, 36.0f, '.').text, "500.0(9)");
}

TEST(FormatWithUncertaintyTest, FixedFormsShareTheSeparatorColumn) {
  struct Case {
    double value;
    double uncertainty;
  };
  constexpr Case kCases[] = {{1.5, 0.1},    {12.5, 0.1},    {123.5, 0.1},    {1234.5, 0.1},
                             {7.25, 0.003}, {98.76, 0.003}, {5.0, 2.0},      {42.0, 2.0},
                             {987.0, 2.0},  {0.75, 0.02},   {99999.9, 0.05}, {250.0, 0.5}};
  constexpr float kTarget = 18.0f;
  for (const Case& c : kCases) {
    for (char separator : {'.', ','}) {
      SCOPED_TRACE(std::to_string(c.value) + " +- " + std::to_string(c.uncertainty));
      const FormattedValue formatted =
          FormatWithUncertainty(c.value, c.uncertainty, kTarget, separator);
      std::size_t mark = formatted.text.find(separator);
      if (mark == std::string::npos) {
        mark = formatted.text.find('(');
      }
      ASSERT_NE(mark, std::string::npos);
      EXPECT_EQ(formatted.startColumn + static_cast<int>(mark), 21);
    }
  }
}

TEST(FormatWithUncertaintyTest, OneTwoAndThreeIntegerDigitsStartTwoOneAndZeroRight) {
  constexpr float kTarget = 36.0f;
  EXPECT_EQ(FormatWithUncertainty(4.5, 0.01, kTarget, '.').startColumn, 38);
  EXPECT_EQ(FormatWithUncertainty(45.5, 0.01, kTarget, '.').startColumn, 37);
  EXPECT_EQ(FormatWithUncertainty(455.5, 0.01, kTarget, '.').startColumn, 36);
}

struct RobustnessCase {
  double value;
  double uncertainty;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

constexpr RobustnessCase kRobustnessCases[] = {
    {0.0, 0.0},     {0.0, 0.001},    {1.0, 0.0},       {-5.0, 0.1},
    {5.0, -0.1},    {-5.0, -20.0},   {kNaN, 0.1},      {1.0, kNaN},
    {kNaN, kNaN},   {kInf, 0.1},     {1.0, kInf},      {-kInf, -kInf},
    {0.1, 5.0},     {0.5, 1e-5},     {3.0, 50.0},      {kMax, 0.5},
    {kMax, kMax},   {kTiny, kTiny},  {1e-300, 1e-310}, {1e300, 1e-300},
    {5e-320, 20.0}, {2.0, 1e-30},    {1e20, 1e-12},    {0.999999999999, 1e-9},
    {1e308, 9e307}, {-1e-200, 1e-9}, {12.5, 9.99999},  {9.9999, 9.99999},
};

TEST(FormatWithUncertaintyTest, InputsOutsideThePreconditionsGiveABoundedText) {
  for (const RobustnessCase& c : kRobustnessCases) {
    for (float target : {0.0f, 36.0f, -40000.0f, 40000.0f}) {
      SCOPED_TRACE(std::to_string(c.value) + " +- " + std::to_string(c.uncertainty) + " at " +
                   std::to_string(target));
      const FormattedValue formatted = FormatWithUncertainty(c.value, c.uncertainty, target, ',');
      EXPECT_LE(formatted.text.size(), 400u);
      EXPECT_EQ(formatted.text.find('\0'), std::string::npos);
    }
  }
}

TEST(FormatWithUncertaintyTest, WorkedExamplesHoldForTheExactDecimalReference) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(c.text);
    const reference::Formatted formatted =
        reference::FormatWithUncertainty(c.value, c.uncertainty, c.target, '.');
    EXPECT_EQ(formatted.text, c.text);
    EXPECT_EQ(formatted.startColumn, c.startColumn);
  }
}

struct Input {
  double value;
  double uncertainty;
};

// Compares the formatter with the reference on `count` inputs made by
// `next`, with both separators, and stops after five differences.
template <typename Next>
void ExpectAgreement(int count, Next next) {
  int mismatches = 0;
  for (int i = 0; i < count && mismatches < 5; ++i) {
    const Input input = next(i);
    const char separator = i % 2 == 0 ? '.' : ',';
    const reference::Formatted expected =
        reference::FormatWithUncertainty(input.value, input.uncertainty, 18.0f, separator);
    const FormattedValue actual =
        FormatWithUncertainty(input.value, input.uncertainty, 18.0f, separator);
    if (actual.text != expected.text || actual.startColumn != expected.startColumn) {
      ++mismatches;
      ADD_FAILURE() << std::setprecision(17) << input.value << " +- " << input.uncertainty << ": "
                    << actual.text << " at " << actual.startColumn << ", reference gives "
                    << expected.text << " at " << expected.startColumn;
    }
  }
}

// Values and uncertainties over all four forms and the range of real
// compositions, with relative uncertainties up to a few percent.
TEST(FormatWithUncertaintyTest, AgreesWithTheReferenceAcrossMagnitudes) {
  std::mt19937_64 random(424242);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> valueExponent(-10, 7);
  std::uniform_int_distribution<int> relativeExponent(-12, -1);
  ExpectAgreement(300000, [&](int i) {
    const double value = mantissa(random) * std::pow(10.0, valueExponent(random));
    double uncertainty = value * mantissa(random) * std::pow(10.0, relativeExponent(random));
    if (i % 3 == 0) {
      uncertainty = static_cast<float>(uncertainty);  // as the composition passes it
    }
    return Input{value, uncertainty};
  });
}

double Parse(const std::string& decimal) {
  return std::strtod(decimal.c_str(), nullptr);
}

// The double `steps` representable numbers above (or below) x.
double Step(double x, int steps) {
  for (; steps > 0; --steps) {
    x = std::nextafter(x, kInf);
  }
  for (; steps < 0; ++steps) {
    x = std::nextafter(x, 0.0);
  }
  return x;
}

// A value with random digits from 10^leading down to 10^kept, then
// `afterKept`, nines down to 10^last and a 5 below them: rounding at 10^last
// carries into the digit after the kept place.
double CarryingValue(std::mt19937_64& random, int leading, int kept, int last, char afterKept) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string digits(1, static_cast<char>('1' + digit(random) % 9));
  for (int place = leading - 1; place >= kept; --place) {
    digits += static_cast<char>('0' + digit(random));
  }
  digits += afterKept;
  digits.append(static_cast<std::size_t>(std::max(kept - 1 - last, 0)), '9');
  return Parse(digits + "5e" + std::to_string(std::min(last, kept - 1) - 1));
}

// The places an uncertainty digit d x 10^kept takes in each form, the highest
// leading place of a value there, and the last place of the value's picture.
struct Form {
  int lowestKept;
  int highestKept;
  int highestLeading;
  int (*lastPlace)(int leading);
};

constexpr Form kForms[] = {
    {-13, -9, -1, [](int leading) { return leading - 9; }},
    {-8, -1, 7, [](int) { return -11; }},
    {0, 0, 7, [](int) { return -3; }},
    {1, 3, 10, [](int) { return -1; }},
};

// Where a rule turns: uncertainties a few doubles from the bounds of the
// forms; uncertainties whose second digit is a 5, so that they round up into
// the next place; values whose digit after the kept place is a 5, as decimals
// and a few doubles either side; and values whose picture rounding carries
// into that digit. Values stay inside each form's range: below 1 for the
// small exponent form with the uncertainty at most 9 places below, 10 or more
// for the large one.
TEST(FormatWithUncertaintyTest, AgreesWithTheReferenceNearBoundsAndTies) {
  std::mt19937_64 random(8675309);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> digit(1, 9);
  std::uniform_int_distribution<int> steps(-4, 4);
  std::uniform_int_distribution<int> uncertaintyExponent(-13, 2);
  // A value above the uncertainty, with its leading digit at most 8 places
  // above the uncertainty's, below 1 for the small exponent form.
  const auto valueAbove = [&](double uncertainty) {
    const int place = static_cast<int>(std::floor(std::log10(uncertainty)));
    const int highest = uncertainty < 9.5e-9 ? std::min(-1, place + 8) : place + 7;
    std::uniform_int_distribution<int> exponent(place + 1, highest);
    return mantissa(random) * std::pow(10.0, exponent(random));
  };
  ExpectAgreement(100000, [&](int i) {
    const int exponent = uncertaintyExponent(random);
    switch (i % 4) {
      case 0: {
        const double bounds[] = {9.5e-9, static_cast<double>(0.95f), 0.95, 9.5};
        const double uncertainty = Step(bounds[i / 4 % 4], steps(random));
        return Input{valueAbove(uncertainty), uncertainty};
      }
      case 1: {
        double uncertainty = Parse(std::to_string(digit(random)) + "5e" + std::to_string(exponent));
        if (i % 8 == 1) {
          uncertainty = static_cast<float>(uncertainty);
        }
        return Input{valueAbove(uncertainty), uncertainty};
      }
      case 2: {
        const double uncertainty =
            Parse(std::to_string(digit(random)) + "e" + std::to_string(exponent));
        const double place = std::pow(10.0, exponent);
        const double value = valueAbove(uncertainty);
        const auto kept = static_cast<long long>(std::min(value / place, 9e15));
        const std::string tie = std::to_string(kept) + "5e" + std::to_string(exponent - 1);
        return Input{Step(Parse(tie), steps(random) / 2), uncertainty};
      }
      default: {
        const Form form = kForms[i / 4 % 4];
        std::uniform_int_distribution<int> place(form.lowestKept, form.highestKept);
        const int kept = place(random);
        const double uncertainty =
            Parse(std::to_string(digit(random)) + "e" + std::to_string(kept));
        std::uniform_int_distribution<int> leading(kept + 1,
                                                   std::min(kept + 7, form.highestLeading));
        const int valueLeading = leading(random);
        const int last = form.lastPlace(valueLeading);
        const char afterKept = i % 8 < 4 ? '4' : '9';
        return Input{
            Step(CarryingValue(random, valueLeading, kept, last, afterKept), steps(random) / 2),
            uncertainty};
      }
    }
  });
}

}  // namespace
}  // namespace chem

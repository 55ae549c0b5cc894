#include "chem/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace chem {
namespace {

struct PictureCase {
  std::string_view pattern;
  double number;
  std::string_view expected;  // separator written as '.'
};

constexpr PictureCase kPictureCases[] = {
    {"0E+#0", 1.234e-10, "1E-10"},
    {"0E+#0", 9.6e-10, "10E-10"},
    {"0.000000000E+#0", 9.645497e-6, "9.645497000E-6"},
    {"0.00000000000", 0.0008, "0.00080000000"},
    {"0.00000", 1.2, "1.20000"},
    {"0.000", 1234.567, "1234.567"},
    {"#########.0000", 12.3, "12.3000"},
    {"#########.0#", 10.5, "10.5"},
    {"#############.0", 1234.56, "1234.6"},
    {"#############.", 1234.56, "1235."},
    // Rounding of a leading digit next to or beyond the last shown place.
    {"0.000", 0.0006, "0.001"},
    {"0.000", 0.0004, "0.000"},
    {"0.000", 0.00009, "0.000"},
    {"0.000", 0.0005, "0.001"},
    // A number below 1 has no integer digit under '#'.
    {"#########.0000", 0.5, ".5000"},
    {"#############.", 0.4, "."},
    // '#' fraction places drop trailing zeros, '0' places keep them.
    {"#########.0#", 35.0, "35.0"},
    {"#########.0#", 10.25, "10.25"},
    {"#########.0#", 10.996, "11.0"},
    // Integer digits are never cut, however few placeholders there are.
    {"0.000", 123456789012.0, "123456789012.000"},
    {"#############.", 99999999999999999999.0, "100000000000000000000."},
    // Carry through nines gains an integer digit.
    {"0.000", 9.9996, "10.000"},
    {"#############.0", 99.96, "100.0"},
    // Rounding works on the 16-digit string, not on the binary double:
    // 1.0005 is stored just below 1.0005, but its 16 digits end in 5.
    {"0.000", 1.0005, "1.001"},
    {"0.00000000000", 0.1 + 0.2, "0.30000000000"},
    // Exponent part: sign always, no leading zeros, E+0 for exponent 0.
    {"0E+#0", 1.5, "2E+0"},
    {"0E+#0", 4.4e12, "4E+12"},
    {"0.000000000E+#0", 123.4567890149, "1.234567890E+2"},
    {"0.000000000E+#0", 9.9999999996, "10.000000000E+0"},
    {"0E+#0", 9.5e-9, "10E-9"},
    {"0E+#0", 2.5e-300, "3E-300"},
    // Zero.
    {"0.000", 0.0, "0.000"},
    {"0E+#0", 0.0, "0E+0"},
    {"#############.", 0.0, "."},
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

TEST(NumberPictureTest, WritesTheListedPictures) {
  for (const PictureCase& c : kPictureCases) {
    for (char separator : {'.', ','}) {
      SCOPED_TRACE(std::string(c.pattern) + " with " + std::to_string(c.number) + " sep " +
                   separator);
      const NumberPicture picture = NumberPicture::Parse(c.pattern);
      EXPECT_EQ(WritePicture(c.number, picture, separator).View(),
                WithSeparator(c.expected, separator));
    }
  }
}

TEST(NumberPictureTest, NegativeNumbersCarryASignUnlessTheyRoundToZero) {
  EXPECT_EQ(WritePicture(-12.345, kPictureThreeDecimals, '.').View(), "-12.345");
  EXPECT_EQ(WritePicture(-0.0001, kPictureThreeDecimals, '.').View(), "0.000");
  EXPECT_EQ(WritePicture(-2e-5, kPictureUnitExponent, '.').View(), "-2E-5");
}

TEST(NumberPictureTest, NonFiniteNumbersGiveAShortText) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(WritePicture(nan, kPictureElevenDecimals, '.').View(), "nan");
  EXPECT_EQ(WritePicture(inf, kPictureTenDigitExponent, '.').View(), "inf");
  EXPECT_EQ(WritePicture(-inf, kPictureWholeWithPoint, '.').View(), "-inf");
}

TEST(NumberPictureTest, LargestDoubleFitsEveryFixedPicture) {
  const double largest = std::numeric_limits<double>::max();
  const PictureText picture = WritePicture(-largest, kPictureElevenDecimals, '.');
  const std::string_view text = picture.View();
  EXPECT_EQ(text.size(), 1u + 309u + 1u + 11u);
  EXPECT_EQ(text.substr(0, 18), "-17976931348623160");
  EXPECT_EQ(text.substr(text.size() - 12), ".00000000000");
}

TEST(DecimalDigitsTest, HoldsSixteenDigitsAndTheLeadingPlace) {
  const DecimalDigits third = ToDecimalDigits(1.0 / 3.0);
  EXPECT_EQ(std::string_view(third.digits.data(), third.digits.size()), "3333333333333333");
  EXPECT_EQ(third.exponent, -1);
  EXPECT_EQ(third.LowestPlace(), -16);
  const DecimalDigits mass = ToDecimalDigits(180.15768);
  EXPECT_EQ(std::string_view(mass.digits.data(), mass.digits.size()), "1801576800000000");
  EXPECT_EQ(mass.exponent, 2);
  EXPECT_EQ(mass.LowestPlace(), -5);
  EXPECT_EQ(ToDecimalDigits(0.0).count, 0);
  EXPECT_EQ(ToDecimalDigits(-0.0).count, 0);
}

TEST(DecimalDigitsTest, RoundsHalfUpOnTheDigitString) {
  const DecimalDigits nines = RoundToPlace(ToDecimalDigits(99.96), -1);
  EXPECT_EQ(nines.digits[0], '1');
  EXPECT_EQ(nines.exponent, 2);
  EXPECT_EQ(nines.LowestPlace(), 2);
  EXPECT_EQ(RoundToPlace(ToDecimalDigits(0.00049), -3).count, 0);
  const DecimalDigits unit = RoundToPlace(ToDecimalDigits(0.0005), -3);
  EXPECT_EQ(unit.digits[0], '1');
  EXPECT_EQ(unit.exponent, -3);
}

// The position-by-position text must read exactly as the written one.
void ExpectSameText(double number, const NumberPicture& picture, char separator) {
  const PictureText written = WritePicture(number, picture, separator);
  const std::string_view expected = written.View();
  const FixedPictureText text(ToDecimalDigits(number), picture, separator);
  ASSERT_EQ(text.Size(), static_cast<int>(expected.size()));
  for (int position = 0; position <= text.Size() + 1; ++position) {
    const bool inside = position >= 1 && position <= text.Size();
    EXPECT_EQ(text.At(position), inside ? expected[static_cast<std::size_t>(position - 1)] : '\0');
  }
  for (char c : {separator, '0', '5', '9', '-', 'n'}) {
    for (int from : {1, 2, 3}) {
      const std::size_t found = expected.find(c, static_cast<std::size_t>(from - 1));
      EXPECT_EQ(text.Find(c, from),
                found == std::string_view::npos ? 0 : static_cast<int>(found) + 1);
    }
  }
  std::vector<char> copy(expected.size() + 1, '#');
  const char* end = text.CopyTo(copy.data(), 2, text.Size());
  EXPECT_EQ(std::string_view(copy.data(), static_cast<std::size_t>(end - copy.data())),
            expected.substr(expected.empty() ? 0 : 1));
}

TEST(FixedPictureTextTest, ReadsAsTheWrittenPicture) {
  const NumberPicture pictures[] = {
      kPictureElevenDecimals,   kPictureFiveDecimals, kPictureThreeDecimals, kPictureFourDecimals,
      kPictureOneOrTwoDecimals, kPictureOneDecimal,   kPictureWholeWithPoint};
  std::vector<double> numbers = {0.0,
                                 -0.0,
                                 0.5,
                                 0.0004,
                                 0.0006,
                                 10.5,
                                 35.0,
                                 99.96,
                                 9.9996,
                                 1234.56,
                                 -12.345,
                                 1e20,
                                 1e-300,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::infinity()};
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-14, 8);
  for (int i = 0; i < 300; ++i) {
    numbers.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
  }
  for (const NumberPicture& picture : pictures) {
    for (double number : numbers) {
      for (char separator : {'.', ','}) {
        SCOPED_TRACE(std::to_string(number) + " sep " + separator);
        ExpectSameText(number, picture, separator);
      }
    }
  }
}

}  // namespace
}  // namespace chem

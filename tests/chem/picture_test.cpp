// SPDX-License-Identifier: MIT
#include "chem/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace chem {
namespace {

struct PictureCase {
  const char* pattern;
  double number;
  std::string_view expected;  // separator written as '.'
};

// In a fraction '0' places are always written and '#' places only when needed: 10.996 rounds to
// 11.00 and shows as "11.0". In an exponent picture the exponent is fixed before rounding, so
// 9.6e-10 becomes "10E-10" and not "1E-9". Halves go up: 2.5e-300 gives "3E-300", where rounding
// to even would give 2.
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

// Turns the expected text, written with '.', into the one for the separator under test, so that
// each case is listed once and run with both.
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
      EXPECT_EQ(WritePicture(c.number, c.pattern, separator), WithSeparator(c.expected, separator));
    }
  }
}

TEST(NumberPictureTest, NegativeNumbersCarryASignUnlessTheyRoundToZero) {
  EXPECT_EQ(WritePicture(-12.345, "0.000", '.'), "-12.345");
  // The sign is decided after rounding: at three decimals this number is zero, and "-0.000" must
  // not appear. The exponent picture below keeps the leading digit, so the small number there
  // stays nonzero and negative.
  EXPECT_EQ(WritePicture(-0.0001, "0.000", '.'), "0.000");
  EXPECT_EQ(WritePicture(-2e-5, "0E+#0", '.'), "-2E-5");
}

// The pattern has no effect on such values: no padding, exponent or separator is written, and just
// the sign of an infinity is kept.
TEST(NumberPictureTest, NonFiniteNumbersGiveAShortText) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(WritePicture(nan, "0.00000000000", '.'), "nan");
  EXPECT_EQ(WritePicture(inf, "0.000000000E+#0", '.'), "inf");
  EXPECT_EQ(WritePicture(-inf, "#############.", '.'), "-inf");
}

TEST(NumberPictureTest, LargestDoubleFitsEveryFixedPicture) {
  const double largest = std::numeric_limits<double>::max();
  const std::string text = WritePicture(-largest, "0.00000000000", '.');
  // Sign, 309 integer digits, separator and 11 decimals, 322 characters in all. A fixed-size
  // buffer behind the writer has to hold that many.
  EXPECT_EQ(text.size(), 1u + 309u + 1u + 11u);
  // The largest double begins 17976931348623157. Kept to 16 digits it rounds to 1797693134862316,
  // and the places after that are filled with zeros.
  EXPECT_EQ(text.substr(0, 18), "-17976931348623160");
  EXPECT_EQ(text.substr(text.size() - 12), ".00000000000");
}

// The view points into the argument, so pass a named object that outlives it. The count bounds the
// view because digits past it do not belong to the number.
std::string_view Digits(const DecimalDigits& number) {
  return {number.digits.data(), static_cast<std::size_t>(number.count)};
}

TEST(DecimalDigitsTest, HoldsSixteenDigitsAndTheLeadingPlace) {
  const DecimalDigits third = ToDecimalDigits(1.0 / 3.0);
  EXPECT_EQ(Digits(third), "3333333333333333");
  EXPECT_EQ(third.exponent, -1);
  const DecimalDigits mass = ToDecimalDigits(180.15768);
  // Trailing zeros are not stored, so 8 digits are held here and not 16.
  EXPECT_EQ(Digits(mass), "18015768");
  EXPECT_EQ(mass.exponent, 2);
  // Places are powers of ten. The leading digit is at place 2, so the eighth is at 2 - 7 = -5.
  // Places outside the stored digits, on either side, read as '0'.
  EXPECT_EQ(mass.DigitAt(-5), '8');
  EXPECT_EQ(mass.DigitAt(-6), '0');
  EXPECT_EQ(mass.DigitAt(3), '0');
  // Zero has no digits at all, so code that takes the first digit must check the count.
  EXPECT_EQ(ToDecimalDigits(0.0).count, 0);
  EXPECT_EQ(ToDecimalDigits(-0.0).count, 0);
  const DecimalDigits tiny = ToDecimalDigits(-5e-324);
  EXPECT_TRUE(tiny.negative);
  EXPECT_EQ(Digits(tiny), "4940656458412465");
  EXPECT_EQ(tiny.exponent, -324);
}

DecimalDigits Rounded(double x, int lastPlace) {
  DecimalDigits digits = ToDecimalDigits(x);
  RoundToPlace(digits, lastPlace);
  return digits;
}

TEST(DecimalDigitsTest, RoundsHalfUpOnTheDigitString) {
  // The carry runs through all the nines: 99.96 becomes 100.0, and without its trailing zeros that
  // is a single 1, now one place higher, at 10^2.
  const DecimalDigits nines = Rounded(99.96, -1);
  EXPECT_EQ(Digits(nines), "1");
  EXPECT_EQ(nines.exponent, 2);
  EXPECT_EQ(Rounded(0.00049, -3).count, 0);
  // The only digit lies one place below the last one kept, yet it rounds up into a new digit at
  // 10^-3. The 4 in 0.00049 above does not, and leaves zero.
  const DecimalDigits unit = Rounded(0.0005, -3);
  EXPECT_EQ(Digits(unit), "1");
  EXPECT_EQ(unit.exponent, -3);
  // Only the first dropped digit counts: the 4 rounds down, and the 9 after it does not first turn
  // it into a 5. The result 12.30 is stored as 123.
  const DecimalDigits cut = Rounded(12.3049, -2);
  EXPECT_EQ(Digits(cut), "123");
  EXPECT_EQ(cut.exponent, 1);
}

TEST(PowerOfTenTest, IsTheNearestDouble) {
  // The exponents include 22, the largest power of ten a double holds exactly, its neighbour 23,
  // which has to be rounded, and -330, which is below the smallest double and gives 0.
  for (int exponent : {-330, -300, -30, -23, -22, -11, -9, -1, 0, 1, 9, 22, 23, 100, 308}) {
    SCOPED_TRACE(exponent);
    const std::string text = "1e" + std::to_string(exponent);
    EXPECT_EQ(PowerOfTen(exponent), std::strtod(text.c_str(), nullptr));
  }
  EXPECT_EQ(PowerOfTen(400), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace chem

/*
 * Checks that adding one unit in a decimal place to a Quantity leaves the digits that a fresh
 * conversion of the double sum would give. ReadDigits turns either number into text as a DigitUse
 * prescribes, and ExactlyIncreased builds the reference that way. Digits below usedPlace are not
 * compared, so the two may differ there. A table covers sums near rounding boundaries, a random
 * sweep covers ordinary ones, and PowerOfTen, on which the reference rests, is checked on its own.
 */
#include "chem/quantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace chem {
namespace {

// The digits that a use reads: rounded to the picture's place, then every
// place from 10^20 down to 10^usedPlace, and for exponent pictures the exponent.
std::string ReadDigits(const DecimalDigits& digits, const DigitUse& use) {
  // An exponent picture counts its digits from the leading one: 9.645497e-6 leads at place -6, so
  // ten digits end at -6 - 10 + 1 = -15.
  const int lastPlace =
      use.exponentPicture ? digits.exponent - use.mantissaDigits + 1 : use.lastPlace;
  const DecimalDigits rounded = RoundToPlace(digits, static_cast<std::int16_t>(lastPlace));
  // The exponent is the one before rounding, since a carry does not change it in the picture. The
  // carry still shows, as a digit one place higher.
  std::string text = use.exponentPicture ? std::to_string(digits.exponent) + ":" : "";
  for (int place = 20; place >= use.usedPlace; --place) {
    text += rounded.DigitAt(place);
  }
  return text;
}

// The reference: the sum made in double and converted again.
std::string ExactlyIncreased(double value, int place, const DigitUse& use) {
  return ReadDigits(ToDecimalDigits(value + PowerOfTen(place)), use);
}

struct IncreaseCase {
  double value;
  std::int16_t place;
  DigitUse use;
};

// ReadDigits uses lastPlace for fixed pictures and mantissaDigits for exponent ones, so the member
// that does not apply is 0.
constexpr DigitUse Fixed(int lastPlace, int usedPlace) {
  return DigitUse{false, static_cast<std::int16_t>(lastPlace), 0,
                  static_cast<std::int16_t>(usedPlace)};
}

// Sums on or next to rounding and cutting boundaries, and ordinary ones.
const IncreaseCase kIncreaseCases[] = {
    {11.189773, -4, Fixed(-11, -4)},
    {180.15768, -3, Fixed(-11, -3)},
    {9.999996, -5, Fixed(-11, -5)},
    {0.0095, -2, Fixed(-11, -2)},
    {0.12349999999999, -4, Fixed(-11, -4)},
    {0.1234999999999999, -4, Fixed(-11, -4)},
    {0.9999999999999999, -1, Fixed(-11, -1)},
    {99999.99999999999, -3, Fixed(-11, -3)},
    {2.9999999e-4, -4, Fixed(-11, -4)},
    {1234.5, 0, Fixed(-3, 0)},
    {0.95, 0, Fixed(-5, 0)},
    {99.5, 1, Fixed(0, 1)},
    {9.5, 0, Fixed(-2, 0)},
    {95.0, 1, Fixed(-2, 1)},
    {9.645497e-6, -12, DigitUse{true, 0, 10, -12}},
    {9.9999999996e-5, -14, DigitUse{true, 0, 10, -14}},
    {1e300, 2, Fixed(0, 2)},
    {5e-324, -3, Fixed(-11, -3)},
};

TEST(QuantityTest, IncreaseReadsAsTheDoubleSumAtBoundaries) {
  for (const IncreaseCase& c : kIncreaseCases) {
    SCOPED_TRACE(std::to_string(c.value) + " + 10^" + std::to_string(c.place));
    Quantity quantity(c.value);
    quantity.Increase(c.place, c.use);
    // The value must be the very double sum, bit rounding included. For the digits, take 9.999996
    // + 10^-5: the sum 10.000006 reads as 10.00000 down to place -5, so the increase has to carry
    // through the nines.
    EXPECT_EQ(quantity.Value(), c.value + PowerOfTen(c.place));
    EXPECT_EQ(ReadDigits(quantity.Digits(), c.use), ExactlyIncreased(c.value, c.place, c.use));
  }
}

// Random values and the increases the formatter makes: one unit in the place
// it keeps, read down to that place.
TEST(QuantityTest, IncreaseReadsAsTheDoubleSumForRandomValues) {
  // A fixed seed makes a failure repeatable.
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-12, 5);
  std::uniform_int_distribution<int> depth(0, 10);
  for (int i = 0; i < 200000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const int leading = static_cast<int>(std::floor(std::log10(value)));
    // The place lies up to ten below the leading digit but not below -11. A value near 3e-5 with
    // depth 8 would give -13 and is raised to -11; for one near 2e-12 the place is even above its
    // leading digit.
    const int place = std::max(leading - depth(random), -11);
    const DigitUse use =
        i % 2 == 0 ? Fixed(-11, place) : DigitUse{true, 0, 10, static_cast<std::int16_t>(place)};
    Quantity quantity(value);
    quantity.Increase(static_cast<std::int16_t>(place), use);
    const std::string expected = ExactlyIncreased(value, place, use);
    if (ReadDigits(quantity.Digits(), use) != expected) {
      ADD_FAILURE() << "value " << value << " place " << place << " expected " << expected;
      // Stops at the first mismatch, so that one fault is not reported many thousands of times.
      break;
    }
  }
}

TEST(QuantityTest, PowerOfTenIsTheNearestDouble) {
  for (int exponent : {-330, -300, -30, -23, -22, -11, -9, -1, 0, 1, 9, 22, 23, 100, 308}) {
    SCOPED_TRACE(exponent);
    const std::string text = "1e" + std::to_string(exponent);
    EXPECT_EQ(PowerOfTen(exponent), std::strtod(text.c_str(), nullptr));
  }
  EXPECT_EQ(PowerOfTen(400), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace chem

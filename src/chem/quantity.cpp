#include "chem/quantity.h"

#include <algorithm>
#include <cmath>

namespace chem {
namespace {

// The 16-digit string of the new double lies within about 3.3 units of its
// 16th digit from the exact decimal sum (half a unit from each decimal
// rounding, about 1.1 from each binary one); the margin rounds that up.
constexpr std::uint64_t kMargin = 8;
constexpr int kMaxDigits = DecimalDigits::kMaxDigits;
constexpr std::uint64_t kPowers[] = {1ULL,
                                     10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};
constexpr int kLargestPower = 19;

// The digit string plus one unit in the place 10^place, if it still has at
// most 16 digits.
bool AddUnit(const DecimalDigits& number, int place, DecimalDigits& sum) {
  if (number.kind != DecimalDigits::Kind::kFinite || number.negative || number.count == 0) {
    return false;
  }
  const int top = std::max<int>(number.exponent, place);
  const int bottom = std::min<int>(number.LowestPlace(), place);
  if (top - bottom + 1 > kMaxDigits) {
    return false;
  }
  char buffer[kMaxDigits + 1];  // places top + 1 down to bottom
  buffer[0] = '0';
  std::fill(buffer + 1, buffer + kMaxDigits + 1, '0');
  std::copy(number.digits.begin(), number.digits.begin() + number.count,
            buffer + 1 + (top - number.exponent));
  int i = top + 1 - place;
  while (buffer[i] == '9') {
    buffer[i--] = '0';
  }
  ++buffer[i];
  const int first = buffer[0] == '0' ? 1 : 0;
  const int count = top - bottom + 2 - first;
  if (count > kMaxDigits) {
    return false;
  }
  sum = DecimalDigits{};
  sum.exponent = static_cast<std::int16_t>(top + 1 - first);
  sum.count = static_cast<std::int16_t>(count);
  std::copy(buffer + first, buffer + first + count, sum.digits.begin());
  while (sum.count > 0 && sum.digits[static_cast<std::size_t>(sum.count - 1)] == '0') {
    --sum.count;
  }
  return true;
}

// The digit string as a whole number of units of its 16th digit.
std::uint64_t Units(const DecimalDigits& number) {
  std::uint64_t units = 0;
  for (int i = 0; i < kMaxDigits; ++i) {
    const char digit = i < number.count ? number.digits[static_cast<std::size_t>(i)] : '0';
    units = units * 10 + static_cast<std::uint64_t>(digit - '0');
  }
  return units;
}

// Whether every 16-digit string within kMargin units of `sum` gives the same
// digits down to 10^usedPlace after rounding to the picture's place.
bool IsFarFromBoundaries(const DecimalDigits& sum, const DigitUse& use) {
  const std::uint64_t units = Units(sum);
  if (units < kPowers[kMaxDigits - 1] + kMargin || units + kMargin >= kPowers[kMaxDigits]) {
    return false;  // a neighbour may have another exponent
  }
  const int unitPlace = sum.exponent - (kMaxDigits - 1);
  const int lastPlace = use.exponentPicture ? sum.exponent - use.mantissaDigits + 1 : use.lastPlace;
  const int cutDigits = use.usedPlace - unitPlace;
  if (lastPlace > use.usedPlace || cutDigits < 2 || cutDigits > kLargestPower) {
    return false;
  }
  const int halfDigits = lastPlace - 1 - unitPlace;
  const std::uint64_t half = halfDigits >= 0 ? 5 * kPowers[halfDigits] : 0;
  const std::uint64_t cut = kPowers[cutDigits];
  const std::uint64_t residue = (units + half) % cut;  // units < 10^16, half < 10^19 / 2
  return residue >= kMargin && residue + kMargin < cut;
}

}  // namespace

double PowerOfTen(int exponent) {
  constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kLargestExact = 22;
  if (exponent >= 0 && exponent <= kLargestExact) {
    return kExact[exponent];
  }
  // A quotient of two exact doubles is correctly rounded.
  if (exponent < 0 && exponent >= -kLargestExact) {
    return 1.0 / kExact[-exponent];
  }
  return std::pow(10.0, exponent);
}

void Quantity::Increase(std::int16_t place, const DigitUse& use) {
  value_ += PowerOfTen(place);
  DecimalDigits sum;
  if (AddUnit(digits_, place, sum) && IsFarFromBoundaries(sum, use)) {
    digits_ = sum;
  } else {
    digits_ = ToDecimalDigits(value_);
  }
}

}  // namespace chem

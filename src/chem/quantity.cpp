#include "chem/quantity.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

// Adds one unit to the digit at `index`, carrying through nines; the caller
// has made sure that no carry leaves the leading digit.
void AddUnitInPlace(DecimalDigits& number, int index) {
  int i = index;
  while (number.digits[static_cast<std::size_t>(i)] == '9') {
    number.digits[static_cast<std::size_t>(i--)] = '0';
  }
  ++number.digits[static_cast<std::size_t>(i)];
  number.count = static_cast<std::int16_t>(std::max<int>(number.count, index + 1));
}

// Eight digits, '0' to '9' in bytes, as a whole number, by digit pairs.
std::uint64_t EightDigits(std::uint64_t chunk) {
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  constexpr std::uint64_t kLowBytes = 0x000000FF000000FFULL;
  chunk -= kZeros;
  chunk = chunk * 10 + (chunk >> 8);
  return ((chunk & kLowBytes) * (100 + (1000000ULL << 32)) +
          ((chunk >> 16) & kLowBytes) * (1 + (10000ULL << 32))) >>
         32;
}

// The last `lowDigits` of the 16 digits as a whole number of units of the
// 16th; the digits before them read as zeros.
std::uint64_t Units(const DecimalDigits& number, int lowDigits) {
  constexpr int kBytes = 8;
  std::uint64_t value = 0;
  if constexpr (std::endian::native != std::endian::little) {
    for (int i = kMaxDigits - lowDigits; i < kMaxDigits; ++i) {
      value =
          value * 10 + static_cast<std::uint64_t>(number.digits[static_cast<std::size_t>(i)] - '0');
    }
    return value;
  }
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  for (int chunk = 0; chunk < kMaxDigits / kBytes; ++chunk) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, number.digits.data() + chunk * kBytes, sizeof bytes);
    const int zeroed = std::clamp(kMaxDigits - lowDigits - chunk * kBytes, 0, kBytes);
    const std::uint64_t zeroMask = zeroed == kBytes ? ~0ULL : (1ULL << (zeroed * kBytes)) - 1;
    value = value * kPowers[kBytes] + EightDigits((bytes & ~zeroMask) | (kZeros & zeroMask));
  }
  return value;
}

// Whether the digit string plus one unit at digit `index` (the exact decimal
// sum) and every 16-digit string within kMargin units of it give the same
// digits down to 10^usedPlace after rounding to the picture's place: the sum
// keeps its exponent, and the sum plus half a unit of the rounding place lies
// at least kMargin units away from every multiple of 10^usedPlace. Works on
// the unchanged digits, in units of their 16th digit.
bool SumIsFarFromBoundaries(const DecimalDigits& number, int index, const DigitUse& use) {
  const std::uint64_t unit = kPowers[kMaxDigits - 1 - index];
  const std::uint64_t units = Units(number, kMaxDigits) + unit;
  if (units < kPowers[kMaxDigits - 1] + kMargin || units + kMargin >= kPowers[kMaxDigits]) {
    return false;  // the sum or a neighbour may have another exponent
  }
  const int unitPlace = number.exponent - (kMaxDigits - 1);
  const int lastPlace =
      use.exponentPicture ? number.exponent - use.mantissaDigits + 1 : use.lastPlace;
  const int cutDigits = use.usedPlace - unitPlace;
  if (lastPlace > use.usedPlace || cutDigits < 2 || cutDigits > kMaxDigits) {
    return false;
  }
  const int halfDigits = lastPlace - 1 - unitPlace;
  const std::uint64_t cut = kPowers[cutDigits];
  // Three terms, each below cut.
  std::uint64_t residue = Units(number, cutDigits);
  residue += kMaxDigits - 1 - index < cutDigits ? unit : 0;
  residue += halfDigits >= 0 ? 5 * kPowers[halfDigits] : 0;
  while (residue >= cut) {
    residue -= cut;
  }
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
  // Beyond the exact range a decimal conversion rounds correctly; pow does not.
  char text[16] = {'1', 'e'};
  const char* end = std::to_chars(text + 2, text + sizeof text, exponent).ptr;
  double power = 0.0;
  if (std::from_chars(text, end, power).ec == std::errc::result_out_of_range) {
    power = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return power;
}

void Quantity::Increase(std::int16_t place, const DigitUse& use) {
  value_ += PowerOfTen(place);
  const int index = digits_.exponent - place;
  const bool inDigits = digits_.kind == DecimalDigits::Kind::kFinite && !digits_.negative &&
                        digits_.count > 0 && index >= 0 && index < kMaxDigits;
  if (inDigits && SumIsFarFromBoundaries(digits_, index, use)) {
    AddUnitInPlace(digits_, index);
  } else {
    digits_ = ToDecimalDigits(value_);
  }
}

}  // namespace chem

#pragma once

#include <cstdint>

#include "chem/picture.h"

namespace chem {

// How a quantity's digits are read after it was increased: written with a
// picture that rounds to 10^lastPlace (for an exponent picture, to
// `mantissaDigits` significant digits) and then read down to 10^usedPlace
// only. usedPlace is never below the rounding place.
struct DigitUse {
  bool exponentPicture = false;
  std::int16_t lastPlace = 0;       // fixed pictures
  std::int16_t mantissaDigits = 0;  // exponent pictures
  std::int16_t usedPlace = 0;
};

// A number being formatted: its double and that double's 16-digit string.
class Quantity {
 public:
  explicit Quantity(double value) : value_(value), digits_(ToDecimalDigits(value)) {}

  double Value() const { return value_; }
  const DecimalDigits& Digits() const { return digits_; }

  // value := value + 10^place in double, the digits made again from it. When
  // adding one unit to the digit string itself provably gives the same text
  // for `use` (the sum lies far enough from every rounding and cutting
  // boundary to absorb the few units of the 16th digit by which the two can
  // differ), that sum is kept and the conversion is saved.
  void Increase(std::int16_t place, const DigitUse& use);

 private:
  double value_;
  DecimalDigits digits_;
};

// The double nearest to 10^exponent (saturating to 0 and infinity).
double PowerOfTen(int exponent);

}  // namespace chem

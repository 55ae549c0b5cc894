// SPDX-License-Identifier: MIT
#include "chem/quantity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "chem/columns.h"
#include "chem/formula_composition.h"

namespace chem {
namespace {

constexpr std::string_view kPlusMinus = "\u00b1";
constexpr std::string_view kMinusSign = "\u2212";
constexpr double kWholePercent = 100.0;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) {
      return false;
    }
  }
  return true;
}

// One decimal number as written: its digits and where they stand.
struct NumberText {
  std::size_t start = 0;
  std::size_t end = 0;             // past the last digit, before any "(2)" or exponent
  std::int32_t decimals = 0;       // digits after the separator
  std::int32_t exponent = 0;       // the written power of ten
  std::int32_t leadingPlaces = 0;  // the power of ten of the first non-zero digit, without exponent
  std::size_t firstNonZero = 0;
  bool anyNonZero = false;
};

enum class Conversion { kRead, kOverflow, kUnderflow };

// Scans and converts the parts of one quantity's text, left to right.
class QuantityScanner {
 public:
  QuantityScanner(std::string_view text, char decimalChar, UnitKindSet allowed)
      : text_(text), decimal_(decimalChar), allowed_(allowed) {}

  QuantityReading Read() {
    SkipBlanks();
    NumberText value;
    if (StartsNumber() && ScanNumber(value) && ReadValue(value) && ReadUncertainty(value)) {
      ReadUnit();
    }
    return reading_;
  }

 private:
  bool Fail(QuantityErrorKind kind, std::size_t at) {
    reading_.error.kind = kind;
    reading_.error.column = ColumnAt(text_, at);
    return false;
  }

  char At(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
  bool IsSeparator(char c) const { return c == '.' || c == decimal_; }

  void SkipBlanks() {
    while (IsBlank(At(pos_))) {
      ++pos_;
    }
  }

  // A sign, or a word that from_chars would read as infinity or NaN, is refused here.
  bool StartsNumber() {
    const std::string_view rest = text_.substr(pos_);
    if (rest.starts_with('-') || rest.starts_with(kMinusSign)) {
      return Fail(QuantityErrorKind::kNegative, pos_);
    }
    std::size_t letters = 0;
    while ((At(pos_ + letters) | 0x20) >= 'a' && (At(pos_ + letters) | 0x20) <= 'z') {
      ++letters;
    }
    const std::string_view word = rest.substr(0, letters);
    if (EqualsIgnoringCase(word, "inf") || EqualsIgnoringCase(word, "infinity") ||
        EqualsIgnoringCase(word, "nan")) {
      return Fail(QuantityErrorKind::kNotFinite, pos_);
    }
    return true;
  }

  // Digits from pos_ on; after the separator they count as decimals.
  void ScanDigits(NumberText& number, bool afterSeparator) {
    for (; IsDigit(At(pos_)); ++pos_) {
      number.decimals += afterSeparator ? 1 : 0;
      if (!number.anyNonZero && At(pos_) != '0') {
        number.anyNonZero = true;
        number.leadingPlaces = afterSeparator ? -number.decimals : 0;
        number.firstNonZero = pos_;
      }
    }
  }

  // Digits with an optional separator and fraction, at least one digit in all.
  bool ScanNumber(NumberText& number) {
    number.start = pos_;
    ScanDigits(number, false);
    const bool anyWhole = pos_ > number.start;
    if (number.anyNonZero) {
      number.leadingPlaces = static_cast<std::int32_t>(pos_ - number.firstNonZero) - 1;
    }
    if (IsSeparator(At(pos_)) && (anyWhole || IsDigit(At(pos_ + 1)))) {
      ++pos_;
      ScanDigits(number, true);
    }
    if (pos_ == number.start) {
      return Fail(QuantityErrorKind::kNoNumber, pos_);
    }
    number.end = pos_;
    return true;
  }

  // "E-3", "e+12": only when digits follow, so that no unit is taken for one.
  void ScanExponent(NumberText& number) {
    if ((At(pos_) | 0x20) != 'e') {
      return;
    }
    std::size_t digits = pos_ + 1;
    const bool negative = At(digits) == '-';
    digits += At(digits) == '-' || At(digits) == '+' ? 1 : 0;
    if (!IsDigit(At(digits))) {
      return;
    }
    constexpr std::int32_t kExponentLimit = 100000;
    std::int32_t exponent = 0;
    for (pos_ = digits; IsDigit(At(pos_)); ++pos_) {
      exponent = std::min(kExponentLimit, exponent * 10 + (At(pos_) - '0'));
    }
    number.exponent = negative ? -exponent : exponent;
  }

  // The number's digits with '.' for the separator, and its exponent.
  std::string Normalised(const NumberText& number) const {
    std::string digits(text_.substr(number.start, number.end - number.start));
    for (char& c : digits) {
      if (c == decimal_) {
        c = '.';
      }
    }
    return digits + "e" + std::to_string(number.exponent);
  }

  static Conversion Convert(std::string_view digits, const NumberText& number, double& out) {
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    if (ec == std::errc::result_out_of_range) {
      return number.leadingPlaces + number.exponent > 0 ? Conversion::kOverflow
                                                        : Conversion::kUnderflow;
    }
    return Conversion::kRead;
  }

  bool Converted(Conversion conversion, std::size_t at) {
    switch (conversion) {
      case Conversion::kOverflow:
        return Fail(QuantityErrorKind::kNotFinite, at);
      case Conversion::kUnderflow:
        return Fail(QuantityErrorKind::kOutOfRange, at);
      default:
        return true;
    }
  }

  // The value, after the concise uncertainty if one follows the digits.
  bool ReadValue(NumberText& value) {
    if (At(pos_) == '(' && !ScanConcise()) {
      return false;
    }
    ScanExponent(value);
    return Converted(Convert(Normalised(value), value, reading_.quantity.value), value.start);
  }

  // "(2)" after "250.0": 2 in the last written place, 0.2.
  bool ScanConcise() {
    const std::size_t open = pos_;
    std::size_t close = open + 1;
    while (IsDigit(At(close))) {
      ++close;
    }
    if (close == open + 1 || At(close) != ')') {
      return Fail(QuantityErrorKind::kBadUncertainty, open);
    }
    concise_ = text_.substr(open + 1, close - open - 1);
    conciseStart_ = open;
    pos_ = close + 1;
    return true;
  }

  bool ReadUncertainty(const NumberText& value) {
    if (!concise_.empty()) {
      return ReadConcise(value);
    }
    const std::size_t mark = pos_;
    SkipBlanks();
    if (!text_.substr(pos_).starts_with(kPlusMinus)) {
      pos_ = mark;
      return true;
    }
    const std::size_t sign = pos_;
    pos_ += kPlusMinus.size();
    SkipBlanks();
    NumberText uncertainty;
    if (!ScanNumber(uncertainty)) {
      return Fail(QuantityErrorKind::kBadUncertainty, sign);
    }
    ScanExponent(uncertainty);
    double number = 0.0;
    return Converted(Convert(Normalised(uncertainty), uncertainty, number), uncertainty.start) &&
           SetUncertainty(number, uncertainty.start);
  }

  bool ReadConcise(const NumberText& value) {
    NumberText digits;
    digits.exponent = value.exponent - value.decimals;
    digits.leadingPlaces = static_cast<std::int32_t>(concise_.size()) - 1;
    const std::string text = std::string(concise_) + "e" + std::to_string(digits.exponent);
    double number = 0.0;
    return Converted(Convert(text, digits, number), conciseStart_) &&
           SetUncertainty(number, conciseStart_);
  }

  bool SetUncertainty(double number, std::size_t at) {
    const float uncertainty = static_cast<float>(number);
    if (std::isinf(uncertainty)) {
      return Fail(QuantityErrorKind::kNotFinite, at);
    }
    reading_.quantity.uncertainty = uncertainty;
    return true;
  }

  void ReadUnit() {
    SkipBlanks();
    std::size_t end = text_.size();
    while (end > pos_ && IsBlank(text_[end - 1])) {
      --end;
    }
    const std::string_view unitText = text_.substr(pos_, end - pos_);
    Unit unit{};
    if (unitText.empty()) {
      Fail(QuantityErrorKind::kMissingUnit, pos_);
    } else if (!FindUnit(unitText, unit)) {
      reading_.error.unitText = std::string(unitText);
      Fail(QuantityErrorKind::kUnknownUnit, pos_);
    } else if (!allowed_.Has(KindOf(unit))) {
      reading_.error.unit = unit;
      reading_.error.allowed = allowed_;
      Fail(QuantityErrorKind::kWrongKind, pos_);
    } else {
      reading_.quantity.unit = unit;
    }
  }

  std::string_view text_;
  char decimal_;
  UnitKindSet allowed_;
  std::size_t pos_ = 0;
  std::string_view concise_;
  std::size_t conciseStart_ = 0;
  QuantityReading reading_;
};

PortionResult WrongKind(const Quantity& quantity, UnitKindSet allowed) {
  PortionResult result;
  result.error.kind = QuantityErrorKind::kWrongKind;
  result.error.unit = quantity.unit;
  result.error.allowed = allowed;
  return result;
}

// The purity as a fraction; false when it is no fraction above 0 and at most 1.
bool PurityOk(const Quantity& purity, PortionResult& result) {
  if (KindOf(purity.unit) != UnitKind::kFraction) {
    result = WrongKind(purity, UnitKind::kFraction);
    return false;
  }
  if (!(purity.value > 0.0 &&
        purity.value * BaseFactor(purity.unit) * kWholePercent <= kWholePercent)) {
    result.error.kind = QuantityErrorKind::kOutOfRange;
    return false;
  }
  return true;
}

// The three masses and amounts from the amount and the pure mass.
PortionResult Evaluated(const InputSet& inputs, const Propagated& amount,
                        const Propagated& pureMass, const Propagated& purity) {
  PortionResult result;
  result.portion.amount = inputs.Evaluate(amount);
  result.portion.pureMass = inputs.Evaluate(pureMass);
  result.portion.weighed = inputs.Evaluate(pureMass / purity);
  return result;
}

}  // namespace

Measured InBaseUnit(const Quantity& quantity) {
  const double factor = BaseFactor(quantity.unit);
  return {quantity.value * factor,
          static_cast<float>(static_cast<double>(quantity.uncertainty) * factor)};
}

Quantity InUnit(const Measured& base, Unit unit) {
  const double factor = BaseFactor(unit);
  return {base.value / factor, static_cast<float>(static_cast<double>(base.uncertainty) / factor),
          unit};
}

Quantity InSensibleUnit(const Measured& base, UnitKind kind) {
  return InUnit(base, SensibleUnit(kind, base.value));
}

QuantityReading ReadQuantity(std::string_view text, char decimalChar, UnitKindSet allowed) {
  return QuantityScanner(text, decimalChar, allowed).Read();
}

Measured MolarMassOf(const ParsedFormula& formula, const WeightsTable& weights) {
  FormulaComposition composition;
  FillComposition(formula, weights, composition);
  const CompositionResult sums = SumFormula(composition);
  return {sums.totalMass, static_cast<float>(std::sqrt(sums.totalVariance))};
}

PortionResult PortionOf(const Quantity& given, const Measured& molarMass, const Quantity& purity) {
  PortionResult failed;
  if (!PurityOk(purity, failed)) {
    return failed;
  }
  InputSet inputs;
  const Propagated fraction = inputs.Add(InBaseUnit(purity));
  const Propagated molar = inputs.Add(molarMass);
  const Propagated quantity = inputs.Add(InBaseUnit(given));
  switch (KindOf(given.unit)) {
    case UnitKind::kMass: {
      PortionResult result =
          Evaluated(inputs, quantity * fraction / molar, quantity * fraction, fraction);
      result.portion.weighed = inputs.Evaluate(quantity);
      return result;
    }
    case UnitKind::kAmount:
      return Evaluated(inputs, quantity, quantity * molar, fraction);
    default:
      return WrongKind(given, UnitKindSet(UnitKind::kMass) | UnitKind::kAmount);
  }
}

PortionResult SolutionPortion(const Quantity& concentration, const Quantity& volume,
                              const Measured& molarMass, const Quantity& purity) {
  PortionResult failed;
  if (!PurityOk(purity, failed)) {
    return failed;
  }
  if (KindOf(volume.unit) != UnitKind::kVolume) {
    return WrongKind(volume, UnitKind::kVolume);
  }
  InputSet inputs;
  const Propagated fraction = inputs.Add(InBaseUnit(purity));
  const Propagated molar = inputs.Add(molarMass);
  const Propagated perVolume = inputs.Add(InBaseUnit(concentration));
  const Propagated litres = inputs.Add(InBaseUnit(volume));
  switch (KindOf(concentration.unit)) {
    case UnitKind::kMolarConcentration: {
      const Propagated amount = perVolume * litres;
      return Evaluated(inputs, amount, amount * molar, fraction);
    }
    case UnitKind::kMassConcentration: {
      const Propagated pureMass = perVolume * litres;
      return Evaluated(inputs, pureMass / molar, pureMass, fraction);
    }
    default:
      return WrongKind(concentration,
                       UnitKindSet(UnitKind::kMolarConcentration) | UnitKind::kMassConcentration);
  }
}

}  // namespace chem

#include "chem/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "chem/picture.h"
#include "chem/quantity.h"
#include "chem/text_positions.h"

namespace chem {
namespace {

using namespace text;
using text::IsDigitFiveToNine;

bool IsDigitFiveToNine(const FixedPictureText& text, int position) {
  const char c = text.At(position);
  return c >= '5' && c <= '9';
}

// A result text under construction: the longest is a value of 310 integer
// digits in the decimal form, well below the capacity.
class ResultText {
 public:
  static constexpr int kCapacity = 384;

  char* End() { return chars_.data() + length_; }
  void MoveEnd(char* end) { length_ = static_cast<int>(end - chars_.data()); }
  void Put(char c) {
    if (c != '\0' && length_ < kCapacity) {
      chars_[static_cast<std::size_t>(length_++)] = c;
    }
  }
  void Put(std::string_view text) {
    for (char c : text) {
      Put(c);
    }
  }
  std::string Text() const { return std::string(chars_.data(), static_cast<std::size_t>(length_)); }

 private:
  std::array<char, kCapacity> chars_;  // only the first length_ are meaningful
  int length_ = 0;
};

std::int16_t Place(int place) {
  return static_cast<std::int16_t>(place);
}

DigitUse FixedUse(int lastPlace, int usedPlace) {
  return DigitUse{false, Place(lastPlace), 0, Place(usedPlace)};
}

// A value whose ten-digit mantissa rounded up to 10 ("10.000000000E-6") is
// the power 10^-(ve - 1), its digits down to 10^-ue all zero: written as
// "1.00...0(d)E-(ve - 1)" instead of cutting the two-digit mantissa.
void AppendRoundedUpPower(std::string& text, int ue, int ve, char digit, char dc) {
  constexpr int kMostZeros = 10;  // the ten digits of the mantissa
  text += '1';
  text += dc;
  text.append(static_cast<std::size_t>(std::clamp(ue - ve + 1, 0, kMostZeros)), '0');
  text += '(';
  AppendPresent(text, digit);
  text += ")E-";
  AppendWholeNumber(text, ve - 1);
}

FormattedValue SmallExponentForm(double value, double uncertainty, float target, char dc) {
  const PictureText a = WritePicture(uncertainty, kPictureUnitExponent, dc);
  std::string carried;
  std::string_view aText = a.View();
  if (At(aText, 2) == '0') {
    carried = "1E";
    AppendWholeNumber(carried, NumberFrom(aText, 4) + 1);
    aText = carried;
  }
  const char digit = At(aText, 1);
  const int ue = NumberFrom(aText, 4);
  Quantity v(value);
  PictureText b = WritePicture(v.Digits(), kPictureTenDigitExponent, dc);
  int ve = NumberFrom(b.View(), 14);
  bool mantissaCarried = At(b.View(), 2) == '0';
  if (!mantissaCarried && IsDigitFiveToNine(b.View(), ue - ve + 3)) {
    constexpr std::int16_t kMantissaDigits = 10;
    v.Increase(Place(-ue), DigitUse{true, 0, kMantissaDigits, Place(-ue)});
    b = WritePicture(v.Digits(), kPictureTenDigitExponent, dc);
    ve = NumberFrom(b.View(), 14);
    mantissaCarried = At(b.View(), 2) == '0';
  }
  FormattedValue result;
  if (mantissaCarried) {
    AppendRoundedUpPower(result.text, ue, NumberFrom(b.View(), 15), digit, dc);
  } else {
    result.text.append(First(b.View(), ue - ve + 2));
    result.text += '(';
    AppendPresent(result.text, digit);
    result.text += ")E-";
    result.text.append(From(b.View(), 14));
  }
  result.startColumn = StartColumn(target, 1);
  return result;
}

// The position of the separator in a value written with eleven decimals.
int SeparatorOfElevenDecimals(const DecimalDigits& rounded) {
  return rounded.count > 0 && rounded.exponent >= 0 ? rounded.exponent + 2 : 2;
}

// The decimal form read straight from the digit strings, for a positive finite
// value: the same steps and characters as DecimalForm below. The uncertainty
// text A is "0." and eleven decimals whose first significant digit stands in
// place `kept`, so its position P is 1 - kept; position V + j of the value text
// B is its decimal j. Returns false where that reading does not apply.
bool DecimalFormOfDigits(Quantity& u, Quantity& v, float target, char dc, FormattedValue& result) {
  constexpr int kLastPlace = -11;
  DecimalDigits a = RoundToPlace(u.Digits(), kLastPlace);
  int kept = a.exponent;
  if (a.count == 0 || kept > -1 || kept < -10) {
    return false;
  }
  if (a.DigitAt(kept - 1) >= '5') {
    u.Increase(Place(kept), FixedUse(kLastPlace, kept));
    a = RoundToPlace(u.Digits(), kLastPlace);
    if (kept + 1 <= -1 && a.DigitAt(kept + 1) == '1') {
      ++kept;
    }
  }
  const char digit = a.DigitAt(kept);
  DecimalDigits b = RoundToPlace(v.Digits(), kLastPlace);
  if (b.DigitAt(kept - 1) >= '5') {
    v.Increase(Place(kept), FixedUse(kLastPlace, kept));
    b = RoundToPlace(v.Digits(), kLastPlace);
  }
  const int separator = SeparatorOfElevenDecimals(b);
  // Integer digits, separator, decimals down to place `kept`, "(d)".
  result.text.resize(static_cast<std::size_t>(separator - 1 + 1 - kept + 3));
  char* out = result.text.data();
  if (separator > 2) {
    for (int place = b.exponent; place >= 0; --place) {
      *out++ = b.DigitAt(place);
    }
  } else {
    *out++ = b.count > 0 && b.exponent >= 0 ? b.DigitAt(0) : '0';
  }
  *out++ = dc;
  for (int place = -1; place >= kept; --place) {
    *out++ = b.DigitAt(place);
  }
  *out++ = '(';
  *out++ = digit;
  *out = ')';
  result.startColumn = StartColumn(target, 4 - separator);
  return true;
}

FormattedValue DecimalForm(double value, double uncertainty, float target, char dc) {
  constexpr int kLastPlace = -11;
  Quantity u(uncertainty);
  if (value > 0.0 && std::isfinite(value)) {
    Quantity quickValue(value);
    FormattedValue result;
    if (DecimalFormOfDigits(u, quickValue, target, dc, result)) {
      return result;
    }
    u = Quantity(uncertainty);
  }
  FixedPictureText a(u.Digits(), kPictureElevenDecimals, dc);
  int p = 2;
  while (a.At(p + 1) == '0') {
    ++p;
  }
  if (IsDigitFiveToNine(a, p + 2)) {
    u.Increase(Place(-(p - 1)), FixedUse(kLastPlace, -(p - 1)));
    a = FixedPictureText(u.Digits(), kPictureElevenDecimals, dc);
    if (a.At(p) == '1') {
      --p;
    }
  }
  const char digit = a.At(p + 1);
  Quantity v(value);
  FixedPictureText b(v.Digits(), kPictureElevenDecimals, dc);
  int separator = b.Find(dc, 2);
  if (IsDigitFiveToNine(b, separator + p)) {
    v.Increase(Place(-(p - 1)), FixedUse(kLastPlace, -(p - 1)));
    b = FixedPictureText(v.Digits(), kPictureElevenDecimals, dc);
    separator = b.Find(dc, 2);
  }
  ResultText text;
  text.MoveEnd(b.CopyTo(text.End(), 1, separator + p - 1));
  text.Put('(');
  text.Put(digit);
  text.Put(')');
  return FormattedValue{text.Text(), StartColumn(target, 4 - separator)};
}

FormattedValue UnitsForm(double value, double uncertainty, float target, char dc) {
  Quantity u(uncertainty);
  FixedPictureText a(u.Digits(), kPictureFiveDecimals, dc);
  if (IsDigitFiveToNine(a, 3)) {
    u.Increase(0, FixedUse(-5, 0));
    a = FixedPictureText(u.Digits(), kPictureFiveDecimals, dc);
  }
  const char digit = a.At(1);
  Quantity v(value);
  FixedPictureText b(v.Digits(), kPictureThreeDecimals, dc);
  int separator = b.Find(dc, 2);
  if (IsDigitFiveToNine(b, separator + 1)) {
    v.Increase(0, FixedUse(-3, 0));
    b = FixedPictureText(v.Digits(), kPictureThreeDecimals, dc);
    separator = b.Find(dc, 2);
  }
  ResultText text;
  text.MoveEnd(b.CopyTo(text.End(), 1, separator - 1));
  text.Put('(');
  text.Put(digit);
  text.Put(')');
  return FormattedValue{text.Text(), StartColumn(target, 4 - separator)};
}

FormattedValue LargeExponentForm(double value, double uncertainty, float target, char dc) {
  Quantity u(uncertainty);
  FixedPictureText a(u.Digits(), kPictureFourDecimals, dc);
  int w = a.Find(dc, 1);
  if (w == 2) {
    if (IsDigitFiveToNine(a, 3)) {
      u.Increase(0, FixedUse(-2, 0));
      a = FixedPictureText(u.Digits(), kPictureOneOrTwoDecimals, dc);
      w = a.Find(dc, 1);
    }
  } else if (w >= 3) {
    if (IsDigitFiveToNine(a, 2)) {
      u.Increase(Place(w - 2), FixedUse(-2, w - 2));
      a = FixedPictureText(u.Digits(), kPictureOneOrTwoDecimals, dc);
      w = a.Find(dc, 1);
    }
  }
  const char digit = a.At(1);
  Quantity v(value);
  if (w >= 3) {
    const FixedPictureText b(v.Digits(), kPictureOneDecimal, dc);
    const int separator = b.Find(dc, 3);
    if (IsDigitFiveToNine(b, separator - w + 2)) {
      v.Increase(Place(w - 2), FixedUse(0, w - 2));
    }
  }
  const FixedPictureText b(v.Digits(), kPictureWholeWithPoint, dc);
  const int separator = b.Find(dc, 3);
  ResultText text;
  text.Put(b.At(1));
  text.Put(dc);
  text.MoveEnd(b.CopyTo(text.End(), 2, separator - w));
  text.Put('(');
  text.Put(digit);
  text.Put(")E");
  char exponent[16];
  text.Put(std::string_view(
      exponent, std::to_chars(exponent, exponent + sizeof exponent, separator - 2).ptr));
  return FormattedValue{text.Text(), StartColumn(target, 0)};
}

}  // namespace

FormattedValue FormatWithUncertainty(double value, double uncertainty, float targetColumn,
                                     char decimalChar) {
  if (uncertainty < kSmallBound) {
    return SmallExponentForm(value, uncertainty, targetColumn, decimalChar);
  }
  if (uncertainty < kDecimalBound) {
    return DecimalForm(value, uncertainty, targetColumn, decimalChar);
  }
  if (uncertainty < kUnitsBound) {
    return UnitsForm(value, uncertainty, targetColumn, decimalChar);
  }
  return LargeExponentForm(value, uncertainty, targetColumn, decimalChar);
}

}  // namespace chem

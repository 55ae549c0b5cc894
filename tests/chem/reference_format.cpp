// The formatting steps carried out literally: every picture written out as
// text, every increase made in double and the picture written again; a value
// mantissa that rounds up to 10 is written as the next power of ten. The
// shipped formatter reads the digit strings directly and must agree with it.

#include "reference_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "chem/picture.h"
#include "chem/quantity.h"
#include "chem/text_positions.h"

namespace chem::reference {
namespace {

using namespace chem::text;

FormattedValue SmallExponentForm(double value, double uncertainty, float target, char dc) {
  PictureText a = WritePicture(uncertainty, kPictureUnitExponent, dc);
  std::string carried;
  std::string_view aText = a.View();
  if (At(aText, 2) == '0') {
    carried = "1E";
    AppendWholeNumber(carried, NumberFrom(aText, 4) + 1);
    aText = carried;
  }
  const char digit = At(aText, 1);
  const int ue = NumberFrom(aText, 4);
  PictureText b = WritePicture(value, kPictureTenDigitExponent, dc);
  int ve = NumberFrom(b.View(), 14);
  // A mantissa rounded up to 10 is the next power of ten, written as 1.0...0.
  const auto mantissaCarried = [&b] { return At(b.View(), 2) == '0'; };
  if (!mantissaCarried() && IsDigitFiveToNine(b.View(), ue - ve + 3)) {
    value += PowerOfTen(-ue);
    b = WritePicture(value, kPictureTenDigitExponent, dc);
    ve = NumberFrom(b.View(), 14);
  }
  FormattedValue result;
  if (mantissaCarried()) {
    const int power = NumberFrom(b.View(), 15);
    result.text = std::string("1") + dc +
                  std::string(static_cast<std::size_t>(std::clamp(ue - power + 1, 0, 10)), '0');
    result.text += '(';
    AppendPresent(result.text, digit);
    result.text += ")E-";
    AppendWholeNumber(result.text, power - 1);
    result.startColumn = StartColumn(target, 1);
    return result;
  }
  result.text.append(First(b.View(), ue - ve + 2));
  result.text += '(';
  AppendPresent(result.text, digit);
  result.text += ")E-";
  result.text.append(From(b.View(), 14));
  result.startColumn = StartColumn(target, 1);
  return result;
}

FormattedValue DecimalForm(double value, double uncertainty, float target, char dc) {
  PictureText a = WritePicture(uncertainty, kPictureElevenDecimals, dc);
  int p = 2;
  while (At(a.View(), p + 1) == '0') {
    ++p;
  }
  if (IsDigitFiveToNine(a.View(), p + 2)) {
    uncertainty += PowerOfTen(-(p - 1));
    a = WritePicture(uncertainty, kPictureElevenDecimals, dc);
    if (At(a.View(), p) == '1') {
      --p;
    }
  }
  const char digit = At(a.View(), p + 1);
  PictureText b = WritePicture(value, kPictureElevenDecimals, dc);
  int v = FindFrom(b.View(), dc, 2);
  if (IsDigitFiveToNine(b.View(), v + p)) {
    value += PowerOfTen(-(p - 1));
    b = WritePicture(value, kPictureElevenDecimals, dc);
    v = FindFrom(b.View(), dc, 2);
  }
  FormattedValue result;
  result.text.append(First(b.View(), v + p - 1));
  result.text += '(';
  AppendPresent(result.text, digit);
  result.text += ')';
  result.startColumn = StartColumn(target, 4 - v);
  return result;
}

FormattedValue UnitsForm(double value, double uncertainty, float target, char dc) {
  PictureText a = WritePicture(uncertainty, kPictureFiveDecimals, dc);
  if (IsDigitFiveToNine(a.View(), 3)) {
    uncertainty += 1.0;
    a = WritePicture(uncertainty, kPictureFiveDecimals, dc);
  }
  const char digit = At(a.View(), 1);
  PictureText b = WritePicture(value, kPictureThreeDecimals, dc);
  int v = FindFrom(b.View(), dc, 2);
  if (IsDigitFiveToNine(b.View(), v + 1)) {
    value += 1.0;
    b = WritePicture(value, kPictureThreeDecimals, dc);
    v = FindFrom(b.View(), dc, 2);
  }
  FormattedValue result;
  result.text.append(First(b.View(), v - 1));
  result.text += '(';
  AppendPresent(result.text, digit);
  result.text += ')';
  result.startColumn = StartColumn(target, 4 - v);
  return result;
}

FormattedValue LargeExponentForm(double value, double uncertainty, float target, char dc) {
  PictureText a = WritePicture(uncertainty, kPictureFourDecimals, dc);
  int w = FindFrom(a.View(), dc, 1);
  if (w == 2) {
    if (IsDigitFiveToNine(a.View(), 3)) {
      uncertainty += 1.0;
      a = WritePicture(uncertainty, kPictureOneOrTwoDecimals, dc);
      w = FindFrom(a.View(), dc, 1);
    }
  } else if (w >= 3) {
    if (IsDigitFiveToNine(a.View(), 2)) {
      uncertainty += PowerOfTen(w - 2);
      a = WritePicture(uncertainty, kPictureOneOrTwoDecimals, dc);
      w = FindFrom(a.View(), dc, 1);
    }
  }
  const char digit = At(a.View(), 1);
  if (w >= 3) {
    const PictureText b = WritePicture(value, kPictureOneDecimal, dc);
    const int v = FindFrom(b.View(), dc, 3);
    if (IsDigitFiveToNine(b.View(), v - w + 2)) {
      value += PowerOfTen(w - 2);
    }
  }
  const PictureText b = WritePicture(value, kPictureWholeWithPoint, dc);
  const int v = FindFrom(b.View(), dc, 3);
  FormattedValue result;
  AppendPresent(result.text, At(b.View(), 1));
  result.text += dc;
  result.text.append(First(From(b.View(), 2), v - w));
  result.text += '(';
  AppendPresent(result.text, digit);
  result.text += ")E";
  AppendWholeNumber(result.text, v - 2);
  result.startColumn = StartColumn(target, 0);
  return result;
}

}  // namespace

FormattedValue FormatByWrittenPictures(double value, double uncertainty, float targetColumn,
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

}  // namespace chem::reference

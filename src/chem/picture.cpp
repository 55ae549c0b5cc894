#include "chem/picture.h"

#include <charconv>
#include <cstdlib>

namespace chem {
namespace {

// "d.ddddddddddddddde+XXX" with an optional sign: 23 characters at most.
constexpr int kScientificPrecision = DecimalDigits::kMaxDigits - 1;

DecimalDigits Zero() {
  return DecimalDigits{};
}

void StripTrailingZeros(DecimalDigits& number) {
  while (number.count > 0 && number.digits[static_cast<std::size_t>(number.count - 1)] == '0') {
    --number.count;
  }
  if (number.count == 0) {
    number.exponent = 0;
  }
}

void AppendWholeNumber(PictureText& text, int value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.Append(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

bool AppendSpecial(PictureText& text, const DecimalDigits& x) {
  if (x.kind == DecimalDigits::Kind::kFinite) {
    return false;
  }
  if (x.negative) {
    text.Append('-');
  }
  text.Append(x.kind == DecimalDigits::Kind::kNotANumber ? "nan" : "inf");
  return true;
}

void AppendExponentPicture(PictureText& text, const DecimalDigits& x, const NumberPicture& picture,
                           char decimalChar) {
  const std::int16_t mantissaDigits = static_cast<std::int16_t>(1 + picture.fractionZeros);
  const DecimalDigits rounded =
      RoundToPlace(x, static_cast<std::int16_t>(x.exponent - mantissaDigits + 1));
  if (x.negative && rounded.count > 0) {
    text.Append('-');
  }
  const bool carriedOut = x.count > 0 && rounded.exponent > x.exponent;
  if (carriedOut) {
    text.Append("10");
  } else {
    text.Append(rounded.DigitAt(rounded.exponent));
  }
  if (picture.point) {
    text.Append(decimalChar);
    for (std::int16_t i = 1; i < mantissaDigits; ++i) {
      text.Append(carriedOut ? '0'
                             : rounded.DigitAt(static_cast<std::int16_t>(rounded.exponent - i)));
    }
  }
  text.Append('E');
  text.Append(x.exponent < 0 ? '-' : '+');
  AppendWholeNumber(text, std::abs(static_cast<int>(x.exponent)));
}

void AppendFixedPicture(PictureText& text, const DecimalDigits& x, const NumberPicture& picture,
                        char decimalChar) {
  const std::int16_t decimals =
      static_cast<std::int16_t>(picture.fractionZeros + picture.fractionHashes);
  const DecimalDigits rounded = RoundToPlace(x, static_cast<std::int16_t>(-decimals));
  if (x.negative && rounded.count > 0) {
    text.Append('-');
  }
  if (rounded.count > 0 && rounded.exponent >= 0) {
    for (std::int16_t place = rounded.exponent; place >= 0; --place) {
      text.Append(rounded.DigitAt(place));
    }
  } else if (picture.integerZero) {
    text.Append('0');
  }
  if (picture.point) {
    text.Append(decimalChar);
  }
  std::int16_t place = -1;
  for (std::int16_t i = 0; i < picture.fractionZeros; ++i, --place) {
    text.Append(rounded.DigitAt(place));
  }
  for (std::int16_t i = 0;
       i < picture.fractionHashes && rounded.count > 0 && place >= rounded.LowestPlace();
       ++i, --place) {
    text.Append(rounded.DigitAt(place));
  }
}

}  // namespace

char DecimalDigits::DigitAt(std::int16_t place) const {
  const int index = exponent - place;
  return index >= 0 && index < count ? digits[static_cast<std::size_t>(index)] : '0';
}

DecimalDigits ToDecimalDigits(double x) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x,
                                    std::chars_format::scientific, kScientificPrecision);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  DecimalDigits number;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    number.negative = true;
    ++i;
  }
  if (i < text.size() && (text[i] == 'n' || text[i] == 'i')) {
    number.kind =
        text[i] == 'n' ? DecimalDigits::Kind::kNotANumber : DecimalDigits::Kind::kInfinite;
    return number;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.' && number.count < DecimalDigits::kMaxDigits) {
      number.digits[static_cast<std::size_t>(number.count++)] = text[i];
    }
  }
  int exponent = 0;
  if (i + 1 < text.size()) {
    const char* first = text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0);
    std::from_chars(first, text.data() + text.size(), exponent);
  }
  number.exponent = static_cast<std::int16_t>(exponent);
  StripTrailingZeros(number);
  return number;
}

DecimalDigits RoundToPlace(const DecimalDigits& number, std::int16_t lastPlace) {
  if (number.kind != DecimalDigits::Kind::kFinite || number.count == 0) {
    return number;
  }
  const int kept = number.exponent - lastPlace + 1;
  if (kept >= number.count) {
    return number;
  }
  DecimalDigits rounded = number;
  if (kept < 0) {
    return Zero();
  }
  if (kept == 0) {
    if (number.digits[0] < '5') {
      return Zero();
    }
    rounded.digits[0] = '1';
    rounded.count = 1;
    rounded.exponent = lastPlace;
    return rounded;
  }
  rounded.count = static_cast<std::int16_t>(kept);
  if (number.digits[static_cast<std::size_t>(kept)] >= '5') {
    int i = kept - 1;
    while (i >= 0 && rounded.digits[static_cast<std::size_t>(i)] == '9') {
      rounded.digits[static_cast<std::size_t>(i--)] = '0';
    }
    if (i < 0) {
      rounded.digits[0] = '1';
      rounded.count = 1;
      ++rounded.exponent;
    } else {
      ++rounded.digits[static_cast<std::size_t>(i)];
    }
  }
  StripTrailingZeros(rounded);
  return rounded;
}

PictureText WritePicture(const DecimalDigits& x, const NumberPicture& picture, char decimalChar) {
  PictureText text;
  if (AppendSpecial(text, x)) {
    return text;
  }
  if (picture.exponent) {
    AppendExponentPicture(text, x, picture, decimalChar);
  } else {
    AppendFixedPicture(text, x, picture, decimalChar);
  }
  return text;
}

PictureText WritePicture(double x, const NumberPicture& picture, char decimalChar) {
  return WritePicture(ToDecimalDigits(x), picture, decimalChar);
}

}  // namespace chem

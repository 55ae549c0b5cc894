#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chem {

// A double as 16 significant decimal digits, rounded to nearest, with trailing
// zeros removed. The value is 0.d1d2...dn x 10^(exponent + 1): the leading digit
// stands in the place 10^exponent. Zero has no digits and exponent 0.
struct DecimalDigits {
  enum class Kind : std::int16_t { kFinite, kNotANumber, kInfinite };
  static constexpr std::int16_t kMaxDigits = 16;

  Kind kind = Kind::kFinite;
  bool negative = false;
  std::int16_t count = 0;
  std::int16_t exponent = 0;
  std::array<char, kMaxDigits> digits{};

  // The digit character in the place 10^place; '0' outside the digit string.
  char DigitAt(std::int16_t place) const;
  // The place of the last digit; meaningful only when count > 0.
  std::int16_t LowestPlace() const { return static_cast<std::int16_t>(exponent - count + 1); }
};

DecimalDigits ToDecimalDigits(double x);

// The digit string rounded half up (on its digits, not on the double) to the
// place 10^lastPlace. A carry through nines gains one leading digit; a number
// whose leading digit lies below 10^(lastPlace - 1) becomes zero.
DecimalDigits RoundToPlace(const DecimalDigits& number, std::int16_t lastPlace);

// A number picture: integer placeholders, an optional point, '0' fraction
// placeholders followed by '#' ones, and optionally the exponent part "E+#0"
// (sign always written, at least one exponent digit).
struct NumberPicture {
  bool integerZero = false;  // the last integer placeholder is '0'
  bool point = false;
  std::int16_t fractionZeros = 0;
  std::int16_t fractionHashes = 0;
  bool exponent = false;

  // Parses a pattern such as "#########.0#" or "0.000000000E+#0".
  static constexpr NumberPicture Parse(std::string_view pattern) {
    NumberPicture picture;
    std::size_t i = 0;
    for (; i < pattern.size() && (pattern[i] == '#' || pattern[i] == '0'); ++i) {
      picture.integerZero = pattern[i] == '0';
    }
    if (i < pattern.size() && pattern[i] == '.') {
      picture.point = true;
      ++i;
    }
    for (; i < pattern.size() && pattern[i] == '0'; ++i) {
      ++picture.fractionZeros;
    }
    for (; i < pattern.size() && pattern[i] == '#'; ++i) {
      ++picture.fractionHashes;
    }
    picture.exponent = i < pattern.size() && pattern[i] == 'E';
    return picture;
  }
};

inline constexpr NumberPicture kPictureUnitExponent = NumberPicture::Parse("0E+#0");
inline constexpr NumberPicture kPictureTenDigitExponent = NumberPicture::Parse("0.000000000E+#0");
inline constexpr NumberPicture kPictureElevenDecimals = NumberPicture::Parse("0.00000000000");
inline constexpr NumberPicture kPictureFiveDecimals = NumberPicture::Parse("0.00000");
inline constexpr NumberPicture kPictureThreeDecimals = NumberPicture::Parse("0.000");
inline constexpr NumberPicture kPictureFourDecimals = NumberPicture::Parse("#########.0000");
inline constexpr NumberPicture kPictureOneOrTwoDecimals = NumberPicture::Parse("#########.0#");
inline constexpr NumberPicture kPictureOneDecimal = NumberPicture::Parse("#############.0");
inline constexpr NumberPicture kPictureWholeWithPoint = NumberPicture::Parse("#############.");

// The text of a picture; large enough for any double in any of the pictures
// above (309 integer digits, sign, separator and eleven decimals).
class PictureText {
 public:
  static constexpr std::int16_t kCapacity = 336;

  void Append(char c) {
    if (length_ < kCapacity) {
      chars_[static_cast<std::size_t>(length_++)] = c;
    }
  }
  void Append(std::string_view text) {
    for (char c : text) {
      Append(c);
    }
  }
  std::string_view View() const { return {chars_.data(), static_cast<std::size_t>(length_)}; }

 private:
  std::array<char, kCapacity> chars_;  // only the first length_ are meaningful
  std::int16_t length_ = 0;
};

// Writes `x` with `picture`, `decimalChar` as the separator. Rounding works on
// the 16-digit string of `x`. An exponent picture's mantissa is rounded to its
// number of digits; a carry out of it writes the mantissa as 10 and keeps the
// exponent of the unrounded leading digit. NaN and infinities give "nan", "inf".
PictureText WritePicture(const DecimalDigits& x, const NumberPicture& picture, char decimalChar);
PictureText WritePicture(double x, const NumberPicture& picture, char decimalChar);

}  // namespace chem

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chem {

// A double as 16 significant decimal digits, rounded to nearest. The value is
// 0.d1d2...dn x 10^(exponent + 1) with n = count: the leading digit stands in
// the place 10^exponent. Zero has no digits and exponent 0; any other number
// has a leading digit other than '0' and may end in zeros.
// Invariant: digits[count] to digits[15] hold '0'.
struct DecimalDigits {
  enum class Kind : std::int16_t { kFinite, kNotANumber, kInfinite };
  static constexpr std::int16_t kMaxDigits = 16;

  Kind kind = Kind::kFinite;
  bool negative = false;
  std::int16_t count = 0;
  std::int16_t exponent = 0;
  std::array<char, kMaxDigits> digits = kZeroDigits;

  static constexpr std::array<char, kMaxDigits> kZeroDigits = {
      '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};

  // The digit character in the place 10^place; '0' outside the digit string.
  char DigitAt(int place) const {
    const auto index = static_cast<unsigned>(exponent - place);
    return index < static_cast<unsigned>(kMaxDigits) ? digits[index] : '0';
  }
  // The place of the last digit other than '0'; meaningful only when count > 0.
  std::int16_t LowestPlace() const {
    int last = count - 1;
    while (last > 0 && digits[static_cast<std::size_t>(last)] == '0') {
      --last;
    }
    return static_cast<std::int16_t>(exponent - last);
  }
};

DecimalDigits ToDecimalDigits(double x);

// The digit string rounded half up (on its digits, not on the double) to the
// place 10^lastPlace. A carry through nines gains one leading digit; a number
// whose leading digit lies below 10^(lastPlace - 1) becomes zero.
DecimalDigits RoundToPlace(const DecimalDigits& number, std::int16_t lastPlace);

// A number picture: integer placeholders, an optional point, '0' fraction
// placeholders followed by '#' ones, and optionally the exponent part "E+#0"
// (sign always written, at least one exponent digit). At most kMaxDecimals
// fraction placeholders are kept; further ones are ignored.
struct NumberPicture {
  static constexpr std::int16_t kMaxDecimals = 20;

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
      picture.fractionZeros += picture.fractionZeros < kMaxDecimals ? 1 : 0;
    }
    for (; i < pattern.size() && pattern[i] == '#'; ++i) {
      const bool room = picture.fractionZeros + picture.fractionHashes < kMaxDecimals;
      picture.fractionHashes += room ? 1 : 0;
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

// The text of a picture; large enough for any double in any picture (sign,
// 310 integer digits after a carry, separator and kMaxDecimals decimals).
class PictureText {
 public:
  static constexpr std::int16_t kCapacity = 336;

  // Direct writing for the picture writers, which stay within kCapacity.
  char* Data() { return chars_.data(); }
  void SetLength(std::int16_t length) { length_ = length; }

  void Append(char c) {
    if (length_ < kCapacity) {
      chars_[static_cast<std::size_t>(length_++)] = c;
    }
  }
  void Append(std::string_view text) { AppendDigits(text.data(), text.size()); }
  // Appends `n` characters from `first`, as far as the capacity allows.
  void AppendDigits(const char* first, std::size_t n);
  void AppendRepeated(char c, std::size_t n);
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

// The text of a fixed (non-exponent) picture, the same characters that
// WritePicture gives, but read position by position without being written out.
// Positions count from 1; a position outside the text reads as '\0'.
class FixedPictureText {
 public:
  FixedPictureText(const DecimalDigits& x, const NumberPicture& picture, char decimalChar);

  int Size() const { return size_; }
  char At(int position) const {
    return position >= 1 && position <= size_ ? CharAtIndex(position - 1) : '\0';
  }
  // The position of the first `c` at or after `from`; 0 when there is none.
  int Find(char c, int from) const;
  // Copies `count` characters from `position` on, as far as the text goes,
  // and returns the end of the copy. `out` has room for Size() characters.
  char* CopyTo(char* out, int position, int count) const;

 private:
  char CharAtIndex(int index) const {
    if (!special_.empty()) {
      return special_[static_cast<std::size_t>(index)];
    }
    if (index < signEnd_) {
      return '-';
    }
    if (index < integerEnd_) {
      return integerFromDigits_ ? rounded_.DigitAt(rounded_.exponent - (index - signEnd_)) : '0';
    }
    if (index < pointEnd_) {
      return decimalChar_;
    }
    return rounded_.DigitAt(pointEnd_ - 1 - index);
  }

  DecimalDigits rounded_;
  std::string_view special_;  // the whole text of NaN and infinities
  char decimalChar_;
  bool integerFromDigits_ = false;
  std::int16_t signEnd_ = 0;  // indexes, from 0, where each part ends
  std::int16_t integerEnd_ = 0;
  std::int16_t pointEnd_ = 0;
  std::int16_t size_ = 0;
};

}  // namespace chem

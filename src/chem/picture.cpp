#include "chem/picture.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace chem {
namespace {

// "d.ddddddddddddddde+XXX" with an optional sign: 23 characters at most.
constexpr int kScientificPrecision = DecimalDigits::kMaxDigits - 1;

DecimalDigits Zero() {
  return DecimalDigits{};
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

// Sets digits[first] to digits[15] to '0', eight bytes at a time.
void ZeroFrom(DecimalDigits& number, int first) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr int kBytes = 8;
    constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
    for (int chunk = 0; chunk < DecimalDigits::kMaxDigits / kBytes; ++chunk) {
      const int keep = std::clamp(first - chunk * kBytes, 0, kBytes);
      const std::uint64_t keepMask = keep == kBytes ? ~0ULL : (1ULL << (keep * kBytes)) - 1;
      std::uint64_t bytes = 0;
      char* at = number.digits.data() + chunk * kBytes;
      std::memcpy(&bytes, at, sizeof bytes);
      bytes = (bytes & keepMask) | (kZeros & ~keepMask);
      std::memcpy(at, &bytes, sizeof bytes);
    }
  } else {
    for (int i = first; i < DecimalDigits::kMaxDigits; ++i) {
      number.digits[static_cast<std::size_t>(i)] = '0';
    }
  }
}

// Writes the digits of `number` from place `from` down to place `to`.
char* CopyPlaces(char* out, const DecimalDigits& number, int from, int to) {
  for (int place = from; place >= to; --place) {
    *out++ = number.DigitAt(place);
  }
  return out;
}

char* CopyExponent(char* out, int exponent) {
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude >= 100) {
    *out++ = static_cast<char>('0' + magnitude / 100);
  }
  if (magnitude >= 10) {
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  }
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

void AppendExponentPicture(PictureText& text, const DecimalDigits& x, const NumberPicture& picture,
                           char decimalChar) {
  const int mantissaDigits = 1 + picture.fractionZeros;
  const DecimalDigits rounded =
      RoundToPlace(x, static_cast<std::int16_t>(x.exponent - mantissaDigits + 1));
  char* const begin = text.Data();
  char* out = begin;
  if (x.negative && rounded.count > 0) {
    *out++ = '-';
  }
  const bool carriedOut = x.count > 0 && rounded.exponent > x.exponent;
  if (carriedOut) {
    *out++ = '1';
    *out++ = '0';
  } else {
    *out++ = rounded.DigitAt(rounded.exponent);
  }
  if (picture.point) {
    *out++ = decimalChar;
    const int first = carriedOut ? rounded.exponent - 2 : rounded.exponent - 1;
    out = CopyPlaces(out, rounded, first, first - mantissaDigits + 2);
  }
  *out++ = 'E';
  out = CopyExponent(out, x.exponent);
  text.SetLength(static_cast<std::int16_t>(out - begin));
}

void AppendFixedPicture(PictureText& text, const DecimalDigits& x, const NumberPicture& picture,
                        char decimalChar) {
  const int decimals = picture.fractionZeros + picture.fractionHashes;
  const DecimalDigits rounded = RoundToPlace(x, static_cast<std::int16_t>(-decimals));
  char* const begin = text.Data();
  char* out = begin;
  if (x.negative && rounded.count > 0) {
    *out++ = '-';
  }
  if (rounded.count > 0 && rounded.exponent >= 0) {
    out = CopyPlaces(out, rounded, rounded.exponent, 0);
  } else if (picture.integerZero) {
    *out++ = '0';
  }
  if (picture.point) {
    *out++ = decimalChar;
  }
  out = CopyPlaces(out, rounded, -1, -picture.fractionZeros);
  if (picture.fractionHashes > 0 && rounded.count > 0) {
    const int lowestShown = std::max(-decimals, static_cast<int>(rounded.LowestPlace()));
    out = CopyPlaces(out, rounded, -picture.fractionZeros - 1, lowestShown);
  }
  text.SetLength(static_cast<std::int16_t>(out - begin));
}

}  // namespace

// Byte loops: the runs are a few characters long, shorter than a library
// call's set-up.
void PictureText::AppendDigits(const char* first, std::size_t n) {
  const std::size_t room = static_cast<std::size_t>(kCapacity - length_);
  char* out = chars_.data() + length_;
  const std::size_t copied = std::min(n, room);
  for (std::size_t i = 0; i < copied; ++i) {
    out[i] = first[i];
  }
  length_ = static_cast<std::int16_t>(length_ + copied);
}

void PictureText::AppendRepeated(char c, std::size_t n) {
  const std::size_t room = static_cast<std::size_t>(kCapacity - length_);
  char* out = chars_.data() + length_;
  const std::size_t copied = std::min(n, room);
  for (std::size_t i = 0; i < copied; ++i) {
    out[i] = c;
  }
  length_ = static_cast<std::int16_t>(length_ + copied);
}

DecimalDigits ToDecimalDigits(double x) {
  // Finite output is "[-]d.ddddddddddddddde[+-]dd[d]".
  char buffer[32];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific,
                                  kScientificPrecision)
                        .ptr;
  DecimalDigits number;
  const char* p = buffer;
  if (*p == '-') {
    number.negative = true;
    ++p;
  }
  if (*p == 'n' || *p == 'i') {
    number.kind = *p == 'n' ? DecimalDigits::Kind::kNotANumber : DecimalDigits::Kind::kInfinite;
    return number;
  }
  constexpr std::ptrdiff_t kMantissaLength = 1 + 1 + kScientificPrecision;
  if (end - p < kMantissaLength + 3) {
    return number;
  }
  // Whole words: the leading digit replaces the point that follows it.
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  std::memcpy(&head, p + 1, sizeof head);
  std::memcpy(&tail, p + 9, sizeof tail);
  const auto leading = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0]));
  constexpr int kHighByteShift = 56;
  if constexpr (std::endian::native == std::endian::little) {
    head = (head & ~0xFFULL) | leading;
  } else {
    head = (head & ~(0xFFULL << kHighByteShift)) | (leading << kHighByteShift);
  }
  std::memcpy(number.digits.data(), &head, sizeof head);
  std::memcpy(number.digits.data() + sizeof head, &tail, sizeof tail);
  number.count = DecimalDigits::kMaxDigits;
  const bool negativeExponent = p[kMantissaLength + 1] == '-';
  int exponent = 0;
  for (const char* e = p + kMantissaLength + 2; e < end; ++e) {
    exponent = exponent * 10 + (*e - '0');
  }
  number.exponent = static_cast<std::int16_t>(negativeExponent ? -exponent : exponent);
  if (number.digits[0] == '0') {
    return DecimalDigits{number.kind, number.negative, 0, 0, DecimalDigits::kZeroDigits};
  }
  return number;
}

DecimalDigits RoundToPlace(const DecimalDigits& number, std::int16_t lastPlace) {
  // One named result on every path, so that it is built in place.
  DecimalDigits rounded = number;
  const int kept = number.exponent - lastPlace + 1;
  if (number.kind != DecimalDigits::Kind::kFinite || number.count == 0 || kept >= number.count) {
    return rounded;
  }
  if (kept <= 0) {
    const bool unit = kept == 0 && number.digits[0] >= '5';
    rounded = Zero();
    if (unit) {
      rounded.digits[0] = '1';
      rounded.count = 1;
      rounded.exponent = lastPlace;
    }
    return rounded;
  }
  ZeroFrom(rounded, kept);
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

FixedPictureText::FixedPictureText(const DecimalDigits& x, const NumberPicture& picture,
                                   char decimalChar)
    : rounded_(RoundToPlace(
          x, static_cast<std::int16_t>(-(picture.fractionZeros + picture.fractionHashes)))),
      decimalChar_(decimalChar) {
  if (x.kind != DecimalDigits::Kind::kFinite) {
    const bool nan = x.kind == DecimalDigits::Kind::kNotANumber;
    special_ = nan ? (x.negative ? "-nan" : "nan") : (x.negative ? "-inf" : "inf");
    size_ = static_cast<std::int16_t>(special_.size());
    return;
  }
  const int decimals = picture.fractionZeros + picture.fractionHashes;
  int end = x.negative && rounded_.count > 0 ? 1 : 0;
  signEnd_ = static_cast<std::int16_t>(end);
  integerFromDigits_ = rounded_.count > 0 && rounded_.exponent >= 0;
  end += integerFromDigits_ ? rounded_.exponent + 1 : (picture.integerZero ? 1 : 0);
  integerEnd_ = static_cast<std::int16_t>(end);
  end += picture.point ? 1 : 0;
  pointEnd_ = static_cast<std::int16_t>(end);
  int fraction = picture.fractionZeros;
  if (picture.fractionHashes > 0 && rounded_.count > 0) {
    fraction = std::max(fraction, std::min(decimals, -static_cast<int>(rounded_.LowestPlace())));
  }
  size_ = static_cast<std::int16_t>(end + fraction);
}

int FixedPictureText::Find(char c, int from) const {
  const bool inDigits = (c >= '0' && c <= '9') || c == '-' || !special_.empty();
  if (!inDigits) {
    const bool found = c == decimalChar_ && pointEnd_ > integerEnd_ && pointEnd_ >= from;
    return found ? pointEnd_ : 0;
  }
  for (int position = std::max(from, 1); position <= size_; ++position) {
    if (CharAtIndex(position - 1) == c) {
      return position;
    }
  }
  return 0;
}

char* FixedPictureText::CopyTo(char* out, int position, int count) const {
  const int first = std::max(position, 1) - 1;
  const int end = std::min<int>(size_, position + count - 1);
  if (!special_.empty()) {
    for (int index = first; index < end; ++index) {
      *out++ = special_[static_cast<std::size_t>(index)];
    }
    return out;
  }
  int index = first;
  for (; index < end && index < signEnd_; ++index) {
    *out++ = '-';
  }
  for (; index < end && index < integerEnd_; ++index) {
    *out++ = integerFromDigits_ ? rounded_.DigitAt(rounded_.exponent - (index - signEnd_)) : '0';
  }
  for (; index < end && index < pointEnd_; ++index) {
    *out++ = decimalChar_;
  }
  for (; index < end; ++index) {
    *out++ = rounded_.DigitAt(pointEnd_ - 1 - index);
  }
  return out;
}

}  // namespace chem

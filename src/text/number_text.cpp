// SPDX-License-Identifier: MIT
#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace text {

// Fills a NumberText through std::to_chars; a result that does not fit
// (which the capacity rules out for every double) leaves the text empty
// rather than a text ending at the buffer's end.
class NumberWriter {
 public:
  explicit NumberWriter(NumberText& text) : text_(text) {}

  template <typename... Format>
  bool Write(Format... format) {
    const auto result =
        std::to_chars(text_.buffer_, text_.buffer_ + NumberText::kCapacity, format...);
    text_.size_ =
        result.ec == std::errc() ? static_cast<std::uint16_t>(result.ptr - text_.buffer_) : 0;
    return result.ec == std::errc();
  }

  char* data() { return text_.buffer_; }
  std::size_t size() const { return text_.size_; }
  void Resize(std::size_t size) { text_.size_ = static_cast<std::uint16_t>(size); }

  // The decimal point replaced by `decimalChar`.
  void UseDecimal(char decimalChar) {
    if (decimalChar == '.') {
      return;
    }
    char* end = text_.buffer_ + text_.size_;
    std::replace(text_.buffer_, end, '.', decimalChar);
  }

 private:
  NumberText& text_;
};

namespace {

constexpr int kMaxSignificant = 17;
constexpr int kMaxDecimals = 40;

// Digits from the first that is not 0 to the end: the significant digits
// that a fixed text claims.
int SignificantDigits(std::string_view text) {
  int digits = 0;
  bool started = false;
  for (char c : text) {
    if (c < '0' || c > '9') {
      continue;
    }
    started = started || c != '0';
    digits += started ? 1 : 0;
  }
  return digits;
}

// "-0.00" and "-0" become "0.00" and "0".
void DropNegativeZero(NumberWriter& writer) {
  const std::string_view written(writer.data(), writer.size());
  if (!written.empty() && written.front() == '-' &&
      written.find_first_not_of("-0.") == std::string_view::npos) {
    std::copy(writer.data() + 1, writer.data() + writer.size(), writer.data());
    writer.Resize(writer.size() - 1);
  }
}

// The exponent of a scientific text ("1.25e-07": -7).
int ExponentOf(std::string_view scientific) {
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  const char* digits = scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1);
  std::from_chars(digits, scientific.data() + scientific.size(), exponent);
  return exponent;
}

// A finite number's scientific text ("-1.25e+03") written in fixed notation
// with the same digits ("-1250").
void WriteExpanded(std::string_view scientific, NumberWriter& writer) {
  const int exponent = ExponentOf(scientific);
  std::string_view mantissa = scientific.substr(0, scientific.find('e'));
  char* out = writer.data();
  if (mantissa.front() == '-') {
    *out++ = '-';
    mantissa.remove_prefix(1);
  }
  char digits[24];
  std::size_t count = 0;
  for (char c : mantissa) {
    if (c != '.' && count < sizeof digits) {
      digits[count++] = c;
    }
  }
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exponent - 1, '0');
    out = std::copy_n(digits, count, out);
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    out = std::copy_n(digits, std::min(whole, count), out);
    out = std::fill_n(out, whole - std::min(whole, count), '0');
    if (count > whole) {
      *out++ = '.';
      out = std::copy_n(digits + whole, count - whole, out);
    }
  }
  writer.Resize(static_cast<std::size_t>(out - writer.data()));
}

// `value` rounded to `significant` digits (1 to 17) in fixed notation; with
// 0, the digits of its shortest form.
void WriteSignificantFixed(double value, int significant, NumberWriter& writer) {
  char scientific[40];
  const auto result = significant > 0
                          ? std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific, significant - 1)
                          : std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific);
  if (result.ec != std::errc()) {
    writer.Resize(0);
    return;
  }
  WriteExpanded({scientific, static_cast<std::size_t>(result.ptr - scientific)}, writer);
}

// The value's fixed text with `decimals` places; where that would claim more
// than 17 significant digits, the digits of its shortest form, which take
// fewer places.
void WriteFixed(double value, int decimals, NumberWriter& writer) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (writer.Write(value, std::chars_format::fixed, decimals) && std::isfinite(value) &&
      SignificantDigits({writer.data(), writer.size()}) > kMaxSignificant) {
    WriteSignificantFixed(value, 0, writer);
  }
}

double HalfUlp(double value) {
  const double magnitude = std::fabs(value);
  const double next = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
  const double step =
      std::isfinite(next) ? next - magnitude : magnitude - std::nextafter(magnitude, 0.0);
  return step / 2.0;
}

// The uncertainty's one digit and the decimal place it stands in (-2 for
// hundredths): rules 1 and 2.
struct UncertaintyDigit {
  int place = 0;
  long digit = 0;
};

UncertaintyDigit RoundedUncertainty(double value, double uncertainty) {
  const double raised = std::max(uncertainty, HalfUlp(value));
  UncertaintyDigit rounded;
  rounded.place = static_cast<int>(std::floor(std::log10(raised)));
  rounded.digit = std::lround(raised / std::pow(10.0, rounded.place));
  if (rounded.digit >= 10) {
    rounded.digit = 1;
    ++rounded.place;
  }
  return rounded;
}

// The place of the leading digit of a finite value that is not 0 (2 for
// 180.1), read from 40 digits, which no double rounds up to the next power of
// ten (its shortest form may: 1e+23 for 9.9999999999999992e22).
int LeadingPlace(double value) {
  char scientific[64];
  const auto result = std::to_chars(scientific, scientific + sizeof scientific, value,
                                    std::chars_format::scientific, 40);
  return ExponentOf({scientific, static_cast<std::size_t>(result.ptr - scientific)});
}

// The value rounded to `place` (rule 3), which leaves at most 17 significant digits.
void WriteToPlace(double value, int place, NumberWriter& writer) {
  if (place < 0) {
    writer.Write(value, std::chars_format::fixed, -place);
    return;
  }
  const int significant = value == 0.0 ? 0 : LeadingPlace(value) - place + 1;
  if (significant >= 1) {
    WriteSignificantFixed(value, std::min(significant, kMaxSignificant), writer);
    return;
  }
  // The whole value lies below one unit of the place: it rounds to 0 or to one unit.
  const bool unit = std::fabs(value) >= 0.5 * std::pow(10.0, place);
  const std::size_t sign = unit && value < 0.0 ? 1 : 0;
  char* out = writer.data();
  out[0] = '-';
  out[sign] = unit ? '1' : '0';
  std::size_t at = sign + 1;
  for (int zeros = unit ? place : 0; zeros > 0; --zeros) {
    out[at++] = '0';
  }
  writer.Resize(at);
}

template <typename Number>
NumberText ShortestOf(Number value, char decimalChar) {
  NumberText text;
  NumberWriter writer(text);
  writer.Write(value);
  writer.UseDecimal(decimalChar);
  return text;
}

}  // namespace

NumberText Shortest(double value, char decimalChar) {
  return ShortestOf(value, decimalChar);
}

NumberText Shortest(float value, char decimalChar) {
  return ShortestOf(value, decimalChar);
}

NumberText Integer(std::int64_t value) {
  NumberText text;
  NumberWriter(text).Write(value);
  return text;
}

NumberText Fixed(double value, int decimals, char decimalChar) {
  NumberText text;
  NumberWriter writer(text);
  WriteFixed(value, decimals, writer);
  DropNegativeZero(writer);
  writer.UseDecimal(decimalChar);
  return text;
}

NumberText Significant(double value, int digits, char decimalChar) {
  NumberText text;
  NumberWriter writer(text);
  writer.Write(value, std::chars_format::general, std::clamp(digits, 1, kMaxSignificant));
  writer.UseDecimal(decimalChar);
  return text;
}

std::string Concise(double value, double uncertainty, int plainDecimals, char decimalChar) {
  if (!(uncertainty > 0.0) || !std::isfinite(uncertainty) || !std::isfinite(value)) {
    return Fixed(value, plainDecimals, decimalChar).str();
  }
  UncertaintyDigit rounded = RoundedUncertainty(value, uncertainty);
  if (value != 0.0 && LeadingPlace(value) - rounded.place + 1 > kMaxSignificant) {
    rounded = {LeadingPlace(value) - kMaxSignificant + 1, 1};  // rule 4
  }
  NumberText digits;
  NumberWriter writer(digits);
  WriteToPlace(value, rounded.place, writer);
  if (SignificantDigits(digits) - std::max(rounded.place, 0) > kMaxSignificant) {
    // The rounding carried into a new leading digit: one place fewer.
    rounded = {rounded.place + 1, 1};
    WriteToPlace(value, rounded.place, writer);
  }
  DropNegativeZero(writer);
  writer.UseDecimal(decimalChar);
  std::string text(digits.view());
  text += '(';
  text += Integer(rounded.digit).view();
  text.append(static_cast<std::size_t>(std::max(rounded.place, 0)), '0');
  text += ')';
  return text;
}

}  // namespace text

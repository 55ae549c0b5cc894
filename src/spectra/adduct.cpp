// SPDX-License-Identifier: MIT
#include "spectra/adduct.h"

#include <limits>

#include "text/display_width.h"

namespace spectra {
namespace {

constexpr std::int32_t kMaxMultiple = 1000;
constexpr std::int32_t kMaxCharge = 1000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

class NotationReader {
 public:
  NotationReader(std::string_view text, AdductNotation& notation, AdductError& error)
      : text_(text), notation_(notation), error_(error) {}

  bool Read() {
    notation_ = AdductNotation{};
    notation_.text = std::string(text_);
    if (!Expect('[', "an adduct starts with \"[\", as in [M+H]+,")) {
      return false;
    }
    if (!ReadNumber(notation_.multiple, kMaxMultiple, "a multiple of M")) {
      return false;
    }
    if (!Expect('M', "expected M")) {
      return false;
    }
    while (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
      if (!ReadTerm()) {
        return false;
      }
    }
    if (!Expect(']', "expected \"+\", \"-\" or \"]\"")) {
      return false;
    }
    return ReadCharge();
  }

 private:
  bool Fail(const std::string& what, std::size_t at) {
    error_.column = CharacterColumn(text_, at);
    error_.message = what + " at column " + std::to_string(error_.column);
    return false;
  }

  bool Expect(char wanted, const std::string& what) {
    if (at_ < text_.size() && text_[at_] == wanted) {
      ++at_;
      return true;
    }
    return Fail(what + ", not " + QuotedCharacter(text_, at_), at_);
  }

  // Digits, when there are any, as a number from 1 to `limit`; `value` is kept otherwise.
  bool ReadNumber(std::int32_t& value, std::int32_t limit, const std::string& what) {
    const std::size_t start = at_;
    std::int64_t number = 0;
    while (at_ < text_.size() && IsDigit(text_[at_])) {
      number = number * 10 + (text_[at_] - '0');
      if (number > limit) {
        return Fail(what + " is at most " + std::to_string(limit), start);
      }
      ++at_;
    }
    if (at_ == start) {
      return true;
    }
    if (number == 0) {
      return Fail(what + " is 1 or more", start);
    }
    value = static_cast<std::int32_t>(number);
    return true;
  }

  bool ReadTerm() {
    AdductTerm term;
    term.sign = text_[at_] == '+' ? 1 : -1;
    ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != '+' && text_[at_] != '-' && text_[at_] != ']') {
      ++at_;
    }
    if (at_ == start) {
      return Fail("expected a formula after \"" + std::string(1, text_[start - 1]) + "\"", start);
    }
    term.formula = std::string(text_.substr(start, at_ - start));
    term.column = CharacterColumn(text_, start);
    notation_.terms.push_back(std::move(term));
    return true;
  }

  bool ReadCharge() {
    const std::size_t start = at_;
    std::int32_t magnitude = 1;
    if (!ReadNumber(magnitude, kMaxCharge, "a charge")) {
      return false;
    }
    if (at_ >= text_.size() || (text_[at_] != '+' && text_[at_] != '-')) {
      return Fail(
          "expected the charge after \"]\" (+, -, 2+, ...), not " + QuotedCharacter(text_, at_),
          at_ == start ? start : at_);
    }
    notation_.charge = text_[at_] == '+' ? magnitude : -magnitude;
    ++at_;
    if (at_ != text_.size()) {
      return Fail("unexpected " + QuotedCharacter(text_, at_) + " after the charge", at_);
    }
    return true;
  }

  std::string_view text_;
  AdductNotation& notation_;
  AdductError& error_;
  std::size_t at_ = 0;
};

}  // namespace

std::string QuotedCharacter(std::string_view text, std::size_t at) {
  if (at >= text.size()) {
    return "the end";
  }
  const auto c = static_cast<unsigned char>(text[at]);
  if (c >= 0x20 && c < 0x7F) {
    return std::string("\"") + static_cast<char>(c) + "\"";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("byte \\x") + kHex[c >> 4] + kHex[c & 0xF];
}

std::int16_t CharacterColumn(std::string_view text, std::size_t offset) {
  std::int64_t column = 1 + static_cast<std::int64_t>(text::DisplayWidth(text.substr(0, offset)));
  if (offset > text.size()) {
    column += 1;
  }
  return static_cast<std::int16_t>(
      std::min<std::int64_t>(column, std::numeric_limits<std::int16_t>::max()));
}

bool ParseAdductNotation(std::string_view text, AdductNotation& notation, AdductError& error) {
  error = AdductError{};
  return NotationReader(text, notation, error).Read();
}

std::string SpelledForReport(const AdductNotation& notation) {
  std::string spelled = "[";
  if (notation.multiple != 1) {
    spelled += std::to_string(notation.multiple);
  }
  spelled += 'M';
  for (const AdductTerm& term : notation.terms) {
    spelled += term.sign > 0 ? " + " : " - ";
    spelled += term.formula;
  }
  spelled += ']';
  const std::int32_t magnitude = notation.charge < 0 ? -notation.charge : notation.charge;
  if (magnitude != 1) {
    spelled += std::to_string(magnitude);
  }
  spelled += notation.charge < 0 ? '-' : '+';
  return spelled;
}

bool ApplyAdduct(const Composition& molecule, const Adduct& adduct, Composition& ion,
                 std::string& error) {
  ion.constituents.clear();
  for (const Constituent& constituent : molecule.constituents) {
    ion.Add(constituent.symbol, constituent.massNumber,
            constituent.count * adduct.notation.multiple);
  }
  for (std::size_t i = 0; i < adduct.terms.size() && i < adduct.notation.terms.size(); ++i) {
    const int sign = adduct.notation.terms[i].sign;
    for (const Constituent& constituent : adduct.terms[i].constituents) {
      ion.Add(constituent.symbol, constituent.massNumber, sign * constituent.count);
    }
  }
  ion.charge = adduct.notation.charge;
  for (const Constituent& constituent : ion.constituents) {
    if (constituent.count < 0.0) {
      Composition named;
      named.Add(constituent.symbol, constituent.massNumber, 1.0);
      error =
          adduct.notation.text + " takes away more " + HillFormula(named) + " than the formula has";
      return false;
    }
  }
  if (ion.constituents.empty()) {
    error = adduct.notation.text + " leaves no atoms";
    return false;
  }
  return true;
}

}  // namespace spectra

// SPDX-License-Identifier: MIT
#include "chem/formula_charge.h"

#include <string>

namespace chem {
namespace {

constexpr std::int64_t kMaxCharge = 2147483647;

enum class Outcome { kNotHere, kRead, kFailed };

// Each spelling of a charge is a function over the tokens before end_; the
// first that finds one at the end decides, and end_ then stops before it.
class ChargePass {
 public:
  ChargePass(std::string_view text, std::span<const FormulaToken> tokens, FormulaError& error)
      : text_(text), tokens_(tokens), end_(tokens.size()), error_(error) {}

  bool Run(ChargeReading& reading) {
    bool read = true;
    for (Outcome (ChargePass::*spelling)() :
         {&ChargePass::MarkedCharge, &ChargePass::BracketedCharge, &ChargePass::SuperscriptCharge,
          &ChargePass::TrailingSignCharge}) {
      const Outcome outcome = (this->*spelling)();
      if (outcome != Outcome::kNotHere) {
        read = outcome == Outcome::kRead;
        break;
      }
    }
    reading.charge = charge_;
    reading.end = end_;
    reading.column = column_;
    return read;
  }

 private:
  const FormulaToken& Token(std::size_t i) const { return tokens_[i]; }
  bool Is(std::size_t i, TokenKind kind) const { return i < end_ && tokens_[i].kind == kind; }
  bool IsSign(std::size_t i) const { return Is(i, TokenKind::kSign); }
  bool IsNumber(std::size_t i, Script script = Script::kNormal) const {
    return Is(i, TokenKind::kNumber) && tokens_[i].script == script;
  }

  Outcome Fail(FormulaErrorKind kind, std::int16_t column) {
    error_.kind = kind;
    error_.column = column;
    return Outcome::kFailed;
  }

  // Signs from `first` to end_, all alike: their count, 0 when mixed or none.
  std::int64_t SignRun(std::size_t first, std::int64_t& sign) const {
    if (first >= end_ || !IsSign(first)) {
      return 0;
    }
    sign = Token(first).value;
    for (std::size_t i = first; i < end_; ++i) {
      if (!IsSign(i) || Token(i).value != sign) {
        return 0;
      }
    }
    return static_cast<std::int64_t>(end_ - first);
  }

  Outcome SetCharge(std::size_t first, std::int64_t magnitude, std::int64_t sign,
                    std::int16_t column) {
    if (magnitude == 0) {
      return Fail(FormulaErrorKind::kChargeOfZero, column);
    }
    if (magnitude > kMaxCharge) {
      return Fail(FormulaErrorKind::kChargeTooLarge, column);
    }
    if (first == 0) {
      return Fail(FormulaErrorKind::kChargeWithoutFormula, Token(0).column);
    }
    charge_ = static_cast<std::int32_t>(magnitude * sign);
    column_ = Token(first).column;
    end_ = first;
    return Outcome::kRead;
  }

  Outcome NumberCharge(std::size_t first, std::size_t number, std::int64_t sign) {
    const FormulaToken& token = Token(number);
    return SetCharge(first, token.tooLarge ? kMaxCharge + 1 : token.value, sign, token.column);
  }

  // The charge from tokens `from` to end_: signs alone, a number and a sign,
  // or a sign and a number. kNotHere when they are none of these.
  Outcome ChargeBody(std::size_t first, std::size_t from, Script numberScript) {
    std::int64_t sign = 1;
    const std::int64_t signs = SignRun(from, sign);
    if (signs > 0) {
      return SetCharge(first, signs, sign, Token(from).column);
    }
    if (from + 2 == end_ && IsNumber(from, numberScript) && IsSign(from + 1)) {
      return NumberCharge(first, from, Token(from + 1).value);
    }
    if (from + 2 == end_ && IsSign(from) && IsNumber(from + 1, numberScript)) {
      return NumberCharge(first, from + 1, Token(from).value);
    }
    return Outcome::kNotHere;
  }

  // "^2-", "^+", "_2-", "^²⁻": the tokens after the mark must be a charge;
  // one that a joint ends stands on a part.
  Outcome MarkedCharge() {
    if (text_.find_first_of("^_") == std::string_view::npos) {
      return Outcome::kNotHere;
    }
    for (std::size_t i = end_; i-- > 0;) {
      if (Is(i, TokenKind::kCaret) || Is(i, TokenKind::kUnderscore)) {
        Outcome outcome = ChargeBody(i, i + 1, Script::kNormal);
        if (outcome == Outcome::kNotHere) {
          outcome = ChargeBody(i, i + 1, Script::kSuperscript);
        }
        if (outcome == Outcome::kNotHere) {
          return Fail(JointEndsCharge(i + 1) ? FormulaErrorKind::kChargeOnPart
                                             : FormulaErrorKind::kChargeWithoutSignAndNumber,
                      Token(i).column);
        }
        return outcome;
      }
    }
    return Outcome::kNotHere;
  }

  // Whether the tokens from `from` up to a joint are signs and digits.
  bool JointEndsCharge(std::size_t from) const {
    std::size_t joint = from;
    while (joint < end_ && !Is(joint, TokenKind::kJoint) && !Is(joint, TokenKind::kPoint)) {
      ++joint;
    }
    return joint < end_ && IsChargeShape(tokens_.subspan(from, joint - from));
  }

  static bool Matches(std::int64_t open, std::int64_t close) {
    return (open == '(' && close == ')') || (open == '[' && close == ']') ||
           (open == '{' && close == '}');
  }

  // The open bracket that the close bracket at `close` matches; end_ for none.
  std::size_t MatchingOpen(std::size_t close) const {
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
      depth += Is(i, TokenKind::kClose) ? 1 : Is(i, TokenKind::kOpen) ? -1 : 0;
      if (depth == 0) {
        return i;
      }
    }
    return end_;
  }

  // "(2+)", "(-)", "(+3)" at the end, and in square or curly brackets as
  // pymatgen writes them: "[2+]", "{2+}".
  Outcome BracketedCharge() {
    if (end_ < 3 || !Is(end_ - 1, TokenKind::kClose)) {
      return Outcome::kNotHere;
    }
    const std::size_t open = MatchingOpen(end_ - 1);
    if (open == end_ || !Matches(Token(open).value, Token(end_ - 1).value) ||
        (!IsSign(open + 1) && !IsNumber(open + 1))) {
      return Outcome::kNotHere;
    }
    const std::size_t close = end_ - 1;
    end_ = close;  // the body ends before the bracket
    const Outcome outcome = ChargeBody(open, open + 1, Script::kNormal);
    if (outcome == Outcome::kNotHere) {
      end_ = close + 1;
    }
    return outcome;
  }

  // "²⁻", "⁺", "³+": superscript digits and any signs, or superscript signs.
  Outcome SuperscriptCharge() {
    const std::size_t last = end_ - 1;
    const bool superSign = IsSign(last) && Token(last).script == Script::kSuperscript;
    const bool superNumber = IsNumber(last, Script::kSuperscript);
    const bool signAfterSuperNumber =
        IsSign(last) && last > 0 && IsNumber(last - 1, Script::kSuperscript);
    if (!superSign && !superNumber && !signAfterSuperNumber) {
      return Outcome::kNotHere;
    }
    std::size_t from = last;
    while (from > 0 && (IsSign(from - 1) || IsNumber(from - 1, Script::kSuperscript))) {
      --from;
    }
    const Outcome outcome = ChargeBody(from, from, Script::kSuperscript);
    if (outcome == Outcome::kNotHere) {
      return Fail(FormulaErrorKind::kChargeWithoutSign, Token(from).column);
    }
    return outcome;
  }

  // "Na+", "CO3--", "Fe+3", "[AsO4]3-", and a final sign after digits.
  Outcome TrailingSignCharge() {
    const std::size_t last = end_ - 1;
    if (IsNumber(last) && last > 0 && IsSign(last - 1) && !Token(last).spaced) {
      return NumberCharge(last - 1, last, Token(last - 1).value);
    }
    if (!IsSign(last)) {
      return Outcome::kNotHere;
    }
    std::size_t first = last;
    while (first > 0 && IsSign(first - 1)) {
      --first;
    }
    std::int64_t sign = 1;
    const std::int64_t signs = SignRun(first, sign);
    if (signs == 0) {
      return Fail(FormulaErrorKind::kMixedSigns, Token(first).column);
    }
    if (signs == 1 && first > 0 && IsNumber(first - 1) && !Token(first).spaced) {
      return DigitsBeforeSign(first - 1, sign);
    }
    return SetCharge(first, signs, sign, Token(first).column);
  }

  // Digits right before a single final sign: the charge of a bracket that
  // encloses the whole formula, else a count with a charge of one, unless
  // pasted text without its superscripts reads two ways. A count too large
  // for any reading says so.
  Outcome DigitsBeforeSign(std::size_t number, std::int64_t sign) {
    if (number > 0 && Is(number - 1, TokenKind::kClose) && MatchingOpen(number - 1) == 0) {
      return NumberCharge(number, number, sign);
    }
    if (Token(number).tooLarge) {
      return Fail(FormulaErrorKind::kCountTooLarge, Token(number).column);
    }
    const bool decimal = number > 1 && Is(number - 1, TokenKind::kPoint);
    if (!decimal && ReadsTwoWays(number)) {
      return Ambiguous(number, sign);
    }
    return SetCharge(number + 1, 1, sign, Token(number + 1).column);
  }

  // One element with a count ("Fe3+"), or two or more digits whose last could
  // be the charge ("SO42-"; a charge is never 0, so "C60+" is clear).
  bool ReadsTwoWays(std::size_t number) const {
    const FormulaToken& digits = Token(number);
    if (digits.digits >= 2) {
      return digits.value % 10 != 0;
    }
    return number == 1 && Is(0, TokenKind::kSymbol) && Token(0).key >= 0 &&
           Token(0).key < FirstAbbreviationKey();
  }

  Outcome Ambiguous(std::size_t number, std::int64_t sign) {
    const FormulaToken& digits = Token(number);
    const auto signAt = static_cast<std::size_t>(Token(number + 1).offset);
    const std::string_view signText = text_.substr(signAt);
    error_.text =
        std::string(text_.substr(0, signAt - 1)) + "^" + text_[signAt - 1] + std::string(signText);
    error_.other = std::string(text_.substr(0, signAt)) + "^" + std::string(signText);
    error_.charge = static_cast<std::int32_t>(digits.value % 10 * sign);
    error_.number = digits.value;
    return Fail(FormulaErrorKind::kAmbiguousCharge, digits.column);
  }

  std::string_view text_;
  std::span<const FormulaToken> tokens_;
  std::size_t end_;
  FormulaError& error_;
  std::int32_t charge_ = 0;
  std::int16_t column_ = 0;
};

}  // namespace

bool ReadCharge(std::string_view text, std::span<const FormulaToken> tokens, ChargeReading& reading,
                FormulaError& error) {
  ChargePass pass(text, tokens, error);
  return pass.Run(reading);
}

}  // namespace chem

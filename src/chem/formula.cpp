// SPDX-License-Identifier: MIT
#include "chem/formula.h"

#include <array>
#include <cstdio>
#include <span>

#include "chem/abbreviations.h"
#include "chem/charge_text.h"
#include "chem/element_table.h"
#include "chem/formula_tokens.h"
#include "text/escaped.h"

namespace chem {
namespace {

__extension__ typedef __int128 Wide;  // products of two scaled counts

constexpr std::int64_t kMaxWhole = 2147483647;
constexpr std::int16_t kMaxDecimals = 6;
constexpr std::size_t kMaxHints = 3;
constexpr std::size_t kMaxCandidates = 8;
constexpr std::size_t kMaxHintedBytes = 256;  // longer texts get no hint
constexpr std::array<std::string_view, 5> kStates = {"(s)", "(l)", "(g)", "(aq)", "(cr)"};
// The parts that a point between digits joins as a hydrate or adduct.
constexpr std::array<std::string_view, 7> kJoinedParts = {"H2O", "D2O", "NH3", "HF",
                                                          "HCl", "HBr", "HI"};

// The key without its padding blanks: "H  " -> "H".
std::string_view Trimmed(std::string_view key) {
  return key.substr(0, key.find(' '));
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view WithoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool IsElementKey(std::int16_t key) {
  return key >= 0 && key < FirstAbbreviationKey();
}

// The abbreviation of a group or residue key; null for an element.
const Abbreviation* AbbreviationOf(std::int16_t key) {
  static const std::vector<const Abbreviation*> byKey = [] {
    std::vector<const Abbreviation*> table(ElementEntries().size(), nullptr);
    for (const Abbreviation& abbreviation : Abbreviations()) {
      const std::int16_t found = FindKey(abbreviation.key);
      if (found >= 0) {
        table[static_cast<std::size_t>(found)] = &abbreviation;
      }
    }
    return table;
  }();
  return key >= 0 && static_cast<std::size_t>(key) < byKey.size()
             ? byKey[static_cast<std::size_t>(key)]
             : nullptr;
}

enum class Outcome { kNotHere, kRead, kFailed };

}  // namespace

// Three passes over one formula: the scanner turns the text into tokens, the
// charge at the end is taken off the tokens, and a reader over the rest
// builds the parts and brackets. Frame 0 collects the whole formula, frame 1
// the part being read, deeper frames the open brackets. Counts are scaled
// integers and every sum or product is checked against the limit at once.
class FormulaParser::Impl {
 public:
  const ParsedFormula& Parse(std::string_view text, bool withHints = true) {
    result_.rows.clear();
    result_.charge = 0;
    result_.state = {};
    result_.error = {};
    if (!ReadFormula(text, withHints)) {
      result_.rows.clear();
      result_.charge = 0;
      result_.state = {};
    }
    return result_;
  }

 private:
  struct Entry {
    std::int16_t key;
    std::int16_t massNumber;
    std::int64_t scaled;
    std::int16_t firstColumn;
  };
  struct Frame {
    std::vector<Entry> entries;
    char open = 0;
    std::int16_t openColumn = 0;
  };
  struct Count {
    std::int64_t scaled = kCountScale;
    std::int16_t column = 0;  // 0 for the implied count of 1
  };

  bool Fail(std::string_view what, std::int16_t column, std::string_view suffix = {}) {
    std::string& message = result_.error.message;
    message = what;
    if (column > 0) {
      message += " at column " + std::to_string(column);
    }
    message += suffix;
    result_.error.column = column;
    return false;
  }

  bool ReadFormula(std::string_view text, bool withHints) {
    if (text.size() > kMaxFormulaBytes) {
      return Fail("formula longer than " + std::to_string(kMaxFormulaBytes) + " bytes", 0);
    }
    text_ = ReadState(WithoutTrailingBlanks(text));
    if (text_.find_first_not_of(" \t") == std::string_view::npos) {
      return Fail(result_.state.empty() ? "empty formula" : "state without a formula", 0);
    }
    TokenError scanError;
    if (!ScanFormula(text_, tokens_, scanError)) {
      Fail(scanError.message, scanError.column);
      if (withHints && text.size() <= kMaxHintedBytes &&
          scanError.message.starts_with("unknown symbol")) {
        AddCaseHints(text_, text.substr(text_.size()));
      }
      return false;
    }
    end_ = tokens_.size();
    return ReadCharge() && ReadParts() && EmitRows();
  }

  // A state suffix at the very end: noted, and cut from the text.
  std::string_view ReadState(std::string_view text) {
    for (std::string_view state : kStates) {
      if (text.ends_with(state)) {
        result_.state = state.substr(1, state.size() - 2);
        return WithoutTrailingBlanks(text.substr(0, text.size() - state.size()));
      }
    }
    return text;
  }

  // ---- The charge at the end ----

  const FormulaToken& Token(std::size_t i) const { return tokens_[i]; }
  bool Is(std::size_t i, TokenKind kind) const { return i < end_ && tokens_[i].kind == kind; }
  bool IsSign(std::size_t i) const { return Is(i, TokenKind::kSign); }
  bool IsNumber(std::size_t i, Script script = Script::kNormal) const {
    return Is(i, TokenKind::kNumber) && tokens_[i].script == script;
  }

  // Tries each spelling of a charge at the end; end_ then stops before it.
  bool ReadCharge() {
    for (Outcome (Impl::*reading)() : {&Impl::MarkedCharge, &Impl::BracketedCharge,
                                       &Impl::SuperscriptCharge, &Impl::TrailingSignCharge}) {
      const Outcome outcome = (this->*reading)();
      if (outcome != Outcome::kNotHere) {
        return outcome == Outcome::kRead;
      }
    }
    return true;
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
      Fail("charge of 0", column);
      return Outcome::kFailed;
    }
    if (magnitude > kMaxWhole) {
      Fail("charge too large", column);
      return Outcome::kFailed;
    }
    if (first == 0) {
      Fail("charge without a formula", Token(0).column);
      return Outcome::kFailed;
    }
    result_.charge = static_cast<std::int32_t>(magnitude * sign);
    end_ = first;
    return Outcome::kRead;
  }

  Outcome NumberCharge(std::size_t first, std::size_t number, std::int64_t sign) {
    const FormulaToken& token = Token(number);
    return SetCharge(first, token.tooLarge ? kMaxWhole + 1 : token.value, sign, token.column);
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

  // "^2-", "^+", "_2-": the tokens after the mark must be a charge.
  Outcome MarkedCharge() {
    if (text_.find_first_of("^_") == std::string_view::npos) {
      return Outcome::kNotHere;
    }
    for (std::size_t i = end_; i-- > 0;) {
      if (Is(i, TokenKind::kCaret) || Is(i, TokenKind::kUnderscore)) {
        const Outcome outcome = ChargeBody(i, i + 1, Script::kNormal);
        if (outcome == Outcome::kNotHere) {
          Fail("charge without a sign and number after it", Token(i).column);
          return Outcome::kFailed;
        }
        return outcome;
      }
    }
    return Outcome::kNotHere;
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

  // "(2+)", "(-)", "(+3)" at the end.
  Outcome BracketedCharge() {
    if (end_ < 3 || !Is(end_ - 1, TokenKind::kClose) || Token(end_ - 1).value != ')') {
      return Outcome::kNotHere;
    }
    const std::size_t open = MatchingOpen(end_ - 1);
    if (open == end_ || Token(open).value != '(' || (!IsSign(open + 1) && !IsNumber(open + 1))) {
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
      Fail("charge without a sign", Token(from).column);
      return Outcome::kFailed;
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
      Fail("mixed signs in the charge", Token(first).column);
      return Outcome::kFailed;
    }
    if (signs == 1 && first > 0 && IsNumber(first - 1) && !Token(first).spaced) {
      return DigitsBeforeSign(first - 1, sign);
    }
    return SetCharge(first, signs, sign, Token(first).column);
  }

  // Digits right before a single final sign: the charge of a bracket that
  // encloses the whole formula, else a count with a charge of one, unless
  // pasted text without its superscripts reads two ways.
  Outcome DigitsBeforeSign(std::size_t number, std::int64_t sign) {
    if (number > 0 && Is(number - 1, TokenKind::kClose) && MatchingOpen(number - 1) == 0) {
      return NumberCharge(number, number, sign);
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
    return number == 1 && Is(0, TokenKind::kSymbol) && IsElementKey(Token(0).key);
  }

  Outcome Ambiguous(std::size_t number, std::int64_t sign) {
    const FormulaToken& digits = Token(number);
    const auto signAt = static_cast<std::size_t>(Token(number + 1).offset);
    const std::string signText = text::Escaped(text_.substr(signAt));
    const std::string asCharge =
        text::Escaped(text_.substr(0, signAt - 1)) + "^" + text_[signAt - 1] + signText;
    const std::string asCount = text::Escaped(text_.substr(0, signAt)) + "^" + signText;
    Fail("ambiguous charge", digits.column,
         ": write " + asCharge + " for a charge of " + ChargeText(digits.value % 10, sign) +
             ", or " + asCount + " for a count of " + std::to_string(digits.value) +
             " and a charge of " + ChargeText(1, sign));
    return Outcome::kFailed;
  }

  // ---- Parts, brackets and counts ----

  bool AtPartEnd() const {
    return pos_ >= end_ || Is(pos_, TokenKind::kJoint) ||
           (Is(pos_, TokenKind::kPoint) && PointJoins(pos_));
  }

  // A point between two digits is a decimal point, unless a coefficient and
  // then one of the joined parts follow it as a whole part; any other point
  // on the top level joins.
  bool PointJoins(std::size_t point) const {
    if (!BetweenDigits(point)) {
      return true;
    }
    std::size_t i = point + 1;
    SkipNumber(i);
    std::string signature;
    for (; i < end_ && !Is(i, TokenKind::kJoint) && !Is(i, TokenKind::kPoint); ++i) {
      if (!AppendSignature(Token(i), signature)) {
        return false;
      }
    }
    if (signature.size() > 2 && signature.front() == '(' && signature.back() == ')') {
      signature = signature.substr(1, signature.size() - 2);
    }
    for (std::string_view joined : kJoinedParts) {
      if (signature == joined) {
        return true;
      }
    }
    return false;
  }

  bool BetweenDigits(std::size_t point) const {
    return point > 0 && Is(point - 1, TokenKind::kNumber) && Is(point + 1, TokenKind::kNumber) &&
           Token(point - 1).script != Script::kSuperscript &&
           Token(point + 1).script == Script::kNormal && !Token(point).spaced &&
           !Token(point + 1).spaced;
  }

  // Moves over a number and its decimals.
  void SkipNumber(std::size_t& i) const {
    ++i;
    if (Is(i, TokenKind::kPoint) && IsNumber(i + 1) && !Token(i + 1).spaced) {
      i += 2;
    }
  }

  // The part as plain text for comparison: symbols and counts ("H2O").
  static bool AppendSignature(const FormulaToken& token, std::string& signature) {
    if (token.kind == TokenKind::kNumber) {
      signature += std::to_string(token.value);
      return true;
    }
    if (token.kind == TokenKind::kOpen || token.kind == TokenKind::kClose) {
      signature += static_cast<char>(token.value);
      return true;
    }
    if (token.kind != TokenKind::kSymbol || signature.size() > 8) {
      return false;
    }
    if (token.massNumber == 2 &&
        Trimmed(ElementEntries()[static_cast<std::size_t>(token.key)].symbol) == "H") {
      signature += 'D';
      return true;
    }
    if (token.massNumber != 0) {
      return false;
    }
    signature += Trimmed(ElementEntries()[static_cast<std::size_t>(token.key)].symbol);
    return true;
  }

  bool ReadParts() {
    FrameAt(0).entries.clear();
    pos_ = 0;
    for (;;) {
      Count coefficient;
      if (!ReadCoefficient(coefficient) || !ReadPart() || !Merge(1, coefficient)) {
        return false;
      }
      if (pos_ >= end_) {
        return true;
      }
      ++pos_;  // the joint
    }
  }

  // A number at a part's start, decimals included; none leaves it at 1.
  bool ReadCoefficient(Count& coefficient) {
    if (!IsNumber(pos_)) {
      return true;
    }
    if (!ReadNumber(coefficient, true)) {
      return false;
    }
    if (AtPartEnd()) {
      return Fail("coefficient without a formula", coefficient.column);
    }
    return true;
  }

  // Digits, with a decimal point and up to six decimals when the point does
  // not join parts (always inside brackets or as a coefficient).
  bool ReadNumber(Count& count, bool coefficient) {
    const FormulaToken& whole = Token(pos_++);
    count.column = whole.column;
    if (whole.tooLarge) {
      return Fail("count too large", whole.column);
    }
    count.scaled = whole.value * kCountScale;
    const bool decimal = Is(pos_, TokenKind::kPoint) && BetweenDigits(pos_) &&
                         (coefficient || depth_ > 1 || !PointJoins(pos_));
    if (decimal) {
      const FormulaToken& fraction = Token(pos_ + 1);
      if (fraction.digits > kMaxDecimals) {
        return Fail("more than 6 decimal places", fraction.column);
      }
      std::int64_t scale = kCountScale;
      for (std::int16_t d = 0; d < fraction.digits; ++d) {
        scale /= 10;
      }
      count.scaled += fraction.value * scale;
      pos_ += 2;
    }
    if (count.scaled == 0) {
      return Fail("count of 0", count.column);
    }
    if (count.scaled > kMaxScaledCount) {
      return Fail("count too large", count.column);
    }
    return true;
  }

  // The units of one part, up to a joint or the end, into frame 1.
  bool ReadPart() {
    depth_ = 1;
    FrameAt(1).entries.clear();
    if (AtPartEnd()) {
      return Fail("empty part", pos_ < end_ ? Token(pos_).column : EndColumn());
    }
    while (!AtPartEnd()) {
      if (!ReadUnit()) {
        return false;
      }
    }
    if (depth_ > 1) {
      const char closer = CloserOf(frames_[depth_].open);
      return Fail("missing " + QuotedChar(closer), pos_ < end_ ? Token(pos_).column : EndColumn());
    }
    return true;
  }

  // The column of the charge, or just after the text when there is none.
  std::int16_t EndColumn() const {
    if (end_ < tokens_.size()) {
      return Token(end_).column;
    }
    std::int16_t characters = 0;
    for (char c : text_) {
      characters = static_cast<std::int16_t>(characters + ((c & 0xC0) != 0x80 ? 1 : 0));
    }
    return static_cast<std::int16_t>(characters + 1);
  }

  static char CloserOf(char open) { return open == '(' ? ')' : open == '[' ? ']' : '}'; }
  static std::string QuotedChar(char c) {
    return c == '"' ? "'\"'" : "\"" + std::string(1, c) + "\"";
  }

  bool ReadUnit() {
    const FormulaToken& token = Token(pos_);
    switch (token.kind) {
      case TokenKind::kSymbol:
        return ReadSymbol();
      case TokenKind::kOpen: {
        Frame& frame = FrameAt(++depth_);
        frame.entries.clear();
        frame.open = static_cast<char>(token.value);
        frame.openColumn = token.column;
        ++pos_;
        return true;
      }
      case TokenKind::kClose:
        return CloseBracket();
      case TokenKind::kNumber:
        return token.script == Script::kSuperscript ? Fail("unexpected superscript", token.column)
                                                    : Fail("count without a symbol", token.column);
      case TokenKind::kSign:
        return ReadHyphen();
      case TokenKind::kPoint:
        return Fail("unexpected \".\"", token.column);
      default:
        return Fail("charge before the end of the formula", token.column);
    }
  }

  // A hyphen between two units is a bond and adds nothing.
  bool ReadHyphen() {
    const FormulaToken& token = Token(pos_);
    const bool afterUnit =
        pos_ > 0 && (Is(pos_ - 1, TokenKind::kSymbol) || Is(pos_ - 1, TokenKind::kClose) ||
                     Is(pos_ - 1, TokenKind::kNumber));
    const bool beforeUnit = Is(pos_ + 1, TokenKind::kSymbol) || Is(pos_ + 1, TokenKind::kOpen);
    if (token.value < 0 && token.script == Script::kNormal && afterUnit && beforeUnit) {
      ++pos_;
      return true;
    }
    return Fail("charge before the end of the formula", token.column);
  }

  bool ReadSymbol() {
    const FormulaToken& symbol = Token(pos_++);
    Count count;
    count.column = 0;
    if (IsCountHere() && !ReadNumber(count, false)) {
      return false;
    }
    return AddUnit(FrameAt(depth_), symbol, count);
  }

  bool IsCountHere() const {
    return Is(pos_, TokenKind::kNumber) && Token(pos_).script != Script::kSuperscript &&
           !Token(pos_).spaced;
  }

  // A group or residue adds its elements.
  bool AddUnit(Frame& frame, const FormulaToken& symbol, const Count& count) {
    const std::int16_t column = count.column > 0 ? count.column : symbol.column;
    const Abbreviation* abbreviation = AbbreviationOf(symbol.key);
    if (abbreviation == nullptr) {
      return Add(frame, {symbol.key, symbol.massNumber, count.scaled, symbol.column}, column);
    }
    for (const FormulaAtoms& atoms : abbreviation->atoms) {
      if (atoms.count == 0) {
        continue;
      }
      std::int64_t scaled = 0;
      if (!Product(count.scaled, atoms.count * kCountScale, scaled)) {
        return SummedTooLarge(FindKey(atoms.symbol), 0, column);
      }
      if (!Add(frame, {FindKey(atoms.symbol), 0, scaled, symbol.column}, column)) {
        return false;
      }
    }
    return true;
  }

  bool CloseBracket() {
    const FormulaToken& token = Token(pos_);
    const char closer = static_cast<char>(token.value);
    if (depth_ == 1) {
      return Fail("unmatched " + QuotedChar(closer), token.column);
    }
    const Frame& frame = frames_[depth_];
    if (CloserOf(frame.open) != closer) {
      return Fail("mismatched " + QuotedChar(closer), token.column,
                  " (expected " + QuotedChar(CloserOf(frame.open)) + ")");
    }
    if (frame.entries.empty()) {
      return Fail("empty " + QuotedChar(frame.open).substr(0, 2) + closer + "\"", frame.openColumn);
    }
    ++pos_;
    --depth_;  // the count after the bracket belongs to the level around it
    Count count;
    count.column = 0;
    if (IsCountHere() && !ReadNumber(count, false)) {
      return false;
    }
    return Merge(depth_ + 1, count);
  }

  // The exact product of two scaled counts, false when it is too large or
  // needs more than six decimals.
  bool Product(std::int64_t a, std::int64_t b, std::int64_t& product) const {
    const Wide wide = static_cast<Wide>(a) * b;
    if (wide % kCountScale != 0) {
      return false;
    }
    const Wide scaled = wide / kCountScale;
    if (scaled > kMaxScaledCount) {
      return false;
    }
    product = static_cast<std::int64_t>(scaled);
    return true;
  }

  // Frame `from` times `factor`, added into the frame below it.
  bool Merge(std::size_t from, const Count& factor) {
    Frame& source = frames_[from];
    Frame& target = frames_[from - 1];
    for (Entry entry : source.entries) {
      const std::int16_t column = factor.column > 0 ? factor.column : entry.firstColumn;
      if (factor.scaled != kCountScale && !Product(entry.scaled, factor.scaled, entry.scaled)) {
        return ProductFailed(entry, factor, column);
      }
      if (!Add(target, entry, column)) {
        return false;
      }
    }
    return true;
  }

  bool ProductFailed(const Entry& entry, const Count& factor, std::int16_t column) {
    const Wide wide = static_cast<Wide>(entry.scaled) * factor.scaled;
    if (wide % kCountScale != 0) {
      return Fail("product of counts with more than 6 decimal places", column);
    }
    return SummedTooLarge(entry.key, entry.massNumber, column);
  }

  bool Add(Frame& frame, const Entry& added, std::int16_t column) {
    for (Entry& entry : frame.entries) {
      if (entry.key == added.key && entry.massNumber == added.massNumber) {
        entry.scaled += added.scaled;
        return entry.scaled <= kMaxScaledCount ||
               SummedTooLarge(entry.key, entry.massNumber, column);
      }
    }
    frame.entries.push_back(added);
    return true;
  }

  bool SummedTooLarge(std::int16_t key, std::int16_t massNumber, std::int16_t column) {
    const FormulaRow row{ElementEntries()[static_cast<std::size_t>(key)].symbol, massNumber, 0};
    return Fail("summed count of " + row.name() + " too large", column);
  }

  bool EmitRows() {
    const std::vector<Entry>& entries = frames_[0].entries;
    if (entries.size() > kMaxFormulaSymbols) {
      return Fail("more than " + std::to_string(kMaxFormulaSymbols) + " distinct symbols",
                  entries[kMaxFormulaSymbols].firstColumn);
    }
    const std::span<const ElementEntry> table = ElementEntries();
    for (const Entry& entry : entries) {
      result_.rows.push_back(FormulaRow{table[static_cast<std::size_t>(entry.key)].symbol,
                                        entry.massNumber, entry.scaled});
    }
    return true;
  }

  Frame& FrameAt(std::size_t depth) {
    if (frames_.size() <= depth) {
      frames_.resize(depth + 1);
    }
    return frames_[depth];
  }

  // ---- Hints for case ----

  void AddCaseHints(std::string_view body, std::string_view tail);

  std::string_view text_;
  std::vector<FormulaToken> tokens_;
  std::size_t end_ = 0;  // the tokens before the charge
  std::size_t pos_ = 0;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  ParsedFormula result_;
};

namespace {

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The key whose letters equal `letters` but for case; -1 for none.
std::int16_t FindLettersIgnoringCase(std::string_view letters) {
  const std::span<const ElementEntry> entries = ElementEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view key = Trimmed(entries[i].symbol);
    if (key.size() == letters.size() &&
        std::equal(key.begin(), key.end(), letters.begin(),
                   [](char a, char b) { return Folded(a) == Folded(b); })) {
      return static_cast<std::int16_t>(i);
    }
  }
  return -1;
}

// The canonical spelling of `letters` as one unit, ignoring case, with
// whether it is an element; empty for none. D and T count as elements.
std::string_view UnitSpelling(std::string_view letters, bool& element) {
  if (letters.size() == 1 && (Folded(letters[0]) == 'd' || Folded(letters[0]) == 't')) {
    element = true;
    return Folded(letters[0]) == 'd' ? "D" : "T";
  }
  const std::int16_t key = FindLettersIgnoringCase(letters);
  if (key < 0) {
    return {};
  }
  element = IsElementKey(key);
  return Trimmed(ElementEntries()[static_cast<std::size_t>(key)].symbol);
}

struct Spelling {
  std::string text;
  bool elementsOnly = true;
};

// The spellings of one run of letters as units ignoring case, the shortest
// first unit first; at most kMaxCandidates. `reachable[i]`: the letters from
// i on split into units, so that no search goes down a dead end.
void SpellRun(std::string_view run, std::size_t at, const std::vector<bool>& reachable,
              Spelling current, std::vector<Spelling>& spellings) {
  if (at == run.size()) {
    spellings.push_back(std::move(current));
    return;
  }
  for (std::size_t length = 1; length <= 3 && at + length <= run.size(); ++length) {
    bool element = false;
    const std::string_view unit = UnitSpelling(run.substr(at, length), element);
    if (unit.empty() || !reachable[at + length] || spellings.size() >= kMaxCandidates) {
      continue;
    }
    Spelling next{current.text + std::string(unit), current.elementsOnly && element};
    SpellRun(run, at + length, reachable, std::move(next), spellings);
  }
}

std::vector<Spelling> RunSpellings(std::string_view run) {
  std::vector<bool> reachable(run.size() + 1, false);
  reachable[run.size()] = true;
  for (std::size_t at = run.size(); at-- > 0;) {
    for (std::size_t length = 1; length <= 3 && at + length <= run.size(); ++length) {
      bool element = false;
      if (!UnitSpelling(run.substr(at, length), element).empty() && reachable[at + length]) {
        reachable[at] = true;
      }
    }
  }
  std::vector<Spelling> spellings;
  if (reachable[0]) {
    SpellRun(run, 0, reachable, {}, spellings);
  }
  return spellings;
}

// Whether the letters read as written, longest match first.
bool RunReadsAsWritten(std::string_view run) {
  std::size_t at = 0;
  while (at < run.size()) {
    std::size_t length = std::min<std::size_t>(3, run.size() - at);
    for (; length > 0; --length) {
      char key[3] = {' ', ' ', ' '};
      run.substr(at, length).copy(key, 3);
      if (FindKey(std::string_view(key, 3)) >= 0) {
        break;
      }
    }
    if (length == 0 && run[at] != 'D' && run[at] != 'T') {
      return false;
    }
    at += std::max<std::size_t>(length, 1);
  }
  return true;
}

std::string JoinedHints(const std::vector<std::string>& hints) {
  std::string text;
  for (std::size_t i = 0; i < hints.size(); ++i) {
    text += i == 0 ? "" : i + 1 == hints.size() ? " or " : ", ";
    text += text::Escaped(hints[i]);
  }
  return text;
}

}  // namespace

// The runs of letters that do not read as written are re-cased in every way
// that splits them into keys; the formulas that then parse are proposed,
// those of element symbols alone when there are any.
void FormulaParser::Impl::AddCaseHints(std::string_view body, std::string_view tail) {
  const std::string_view text = body;
  std::vector<Spelling> candidates{{}};
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    while (at + length < text.size() && IsLetter(text[at + length])) {
      ++length;
    }
    const std::string_view run = text.substr(at, std::max<std::size_t>(length, 1));
    std::vector<Spelling> spellings;
    if (length == 0 || RunReadsAsWritten(run)) {
      spellings.push_back({std::string(run), true});
    } else {
      spellings = RunSpellings(run);
    }
    std::vector<Spelling> next;
    for (const Spelling& candidate : candidates) {
      for (const Spelling& spelling : spellings) {
        if (next.size() < kMaxCandidates) {
          next.push_back(
              {candidate.text + spelling.text, candidate.elementsOnly && spelling.elementsOnly});
        }
      }
    }
    candidates = std::move(next);
    at += run.size();
  }
  std::vector<std::string> elementHints;
  std::vector<std::string> otherHints;
  Impl checker;
  for (Spelling& candidate : candidates) {
    candidate.text += tail;
    if (candidate.text.substr(0, text.size()) != text &&
        checker.Parse(candidate.text, false).ok()) {
      (candidate.elementsOnly ? elementHints : otherHints).push_back(candidate.text);
    }
  }
  std::vector<std::string>& hints = elementHints.empty() ? otherHints : elementHints;
  if (hints.size() > kMaxHints) {
    hints.resize(kMaxHints);
  }
  if (!hints.empty()) {
    result_.error.message +=
        " (symbols are case-sensitive: did you mean " + JoinedHints(hints) + "?)";
  }
}

std::string FormulaRow::countText() const {
  std::string text = std::to_string(scaledCount / kCountScale);
  const std::int64_t fraction = scaledCount % kCountScale;
  if (fraction == 0) {
    return text;
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(fraction));
  std::string_view decimals(digits, 6);
  decimals = decimals.substr(0, decimals.find_last_not_of('0') + 1);
  return text + "." + std::string(decimals);
}

std::string FormulaRow::name() const {
  const std::string element(Trimmed(symbol));
  if (massNumber == 0) {
    return element;
  }
  if (element == "H" && (massNumber == 2 || massNumber == 3)) {
    return massNumber == 2 ? "D" : "T";
  }
  return "[" + std::to_string(massNumber) + element + "]";
}

FormulaParser::FormulaParser() : impl_(std::make_unique<Impl>()) {}
FormulaParser::~FormulaParser() = default;

const ParsedFormula& FormulaParser::Parse(std::string_view text) {
  return impl_->Parse(text);
}

ParsedFormula ParseFormula(std::string_view text) {
  FormulaParser parser;
  return parser.Parse(text);
}

}  // namespace chem

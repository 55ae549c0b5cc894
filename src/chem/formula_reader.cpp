// SPDX-License-Identifier: MIT
#include "chem/formula_reader.h"

#include <array>
#include <string>

#include "chem/abbreviations.h"
#include "chem/element_table.h"
#include "chem/written_groups.h"
#include "text/display_width.h"

namespace chem {
namespace {

__extension__ typedef __int128 Wide;  // products of two scaled counts

constexpr std::int16_t kMaxDecimals = 6;
// The parts that a point between digits joins as a hydrate or adduct.
constexpr std::array<std::string_view, 7> kJoinedParts = {"H2O", "D2O", "NH3", "HF",
                                                          "HCl", "HBr", "HI"};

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

char CloserOf(char open) {
  return open == '(' ? ')' : open == '[' ? ']' : '}';
}

// The part as plain text for comparison: symbols and counts ("H2O").
bool AppendSignature(const FormulaToken& token, std::string& signature) {
  if (token.kind == TokenKind::kNumber) {
    signature += std::to_string(token.value);
    return true;
  }
  if (token.kind == TokenKind::kOpen || token.kind == TokenKind::kClose) {
    signature += static_cast<char>(token.value);
    return true;
  }
  if (token.kind != TokenKind::kSymbol || token.group >= 0 || signature.size() > 8) {
    return false;
  }
  if (token.massNumber == 2 &&
      TrimmedKey(ElementEntries()[static_cast<std::size_t>(token.key)].symbol) == "H") {
    signature += 'D';
    return true;
  }
  if (token.massNumber != 0) {
    return false;
  }
  signature += TrimmedKey(ElementEntries()[static_cast<std::size_t>(token.key)].symbol);
  return true;
}

// The exact product of two scaled counts, false when it is too large or
// needs more than six decimals.
bool Product(std::int64_t a, std::int64_t b, std::int64_t& product) {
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

// One reading of one formula over the reader's frames.
class ReaderPass {
 public:
  ReaderPass(std::string_view text, std::span<const FormulaToken> tokens, std::size_t end,
             std::vector<ReaderFrame>& frames, FormulaError& error)
      : text_(text), tokens_(tokens), end_(end), frames_(frames), error_(error) {}

  bool Run(std::vector<FormulaRow>& rows) { return ReadParts() && EmitRows(rows); }

 private:
  struct Count {
    std::int64_t scaled = kCountScale;
    std::int16_t column = 0;  // 0 for the implied count of 1
  };

  bool Fail(FormulaErrorKind kind, std::int16_t column, std::string_view text = {}) {
    error_.kind = kind;
    error_.column = column;
    error_.text = text;
    return false;
  }

  const FormulaToken& Token(std::size_t i) const { return tokens_[i]; }
  bool Is(std::size_t i, TokenKind kind) const { return i < end_ && tokens_[i].kind == kind; }
  bool IsNumber(std::size_t i) const {
    return Is(i, TokenKind::kNumber) && tokens_[i].script == Script::kNormal;
  }

  bool AtPartEnd() const {
    return pos_ >= end_ || Is(pos_, TokenKind::kJoint) ||
           (Is(pos_, TokenKind::kPoint) && PointJoins(pos_));
  }

  // A point between two digits is a decimal point, unless a coefficient and
  // then one of the joined parts follow it as a whole part; any other point
  // on the top level joins. Between subscript digits it is a decimal point.
  bool PointJoins(std::size_t point) const {
    if (BetweenSubscriptDigits(point)) {
      return false;
    }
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

  // "Fe₀.₉₅O": a coefficient is never a subscript, so the point is a decimal one.
  bool BetweenSubscriptDigits(std::size_t point) const {
    return point > 0 && Is(point - 1, TokenKind::kNumber) && Is(point + 1, TokenKind::kNumber) &&
           Token(point - 1).script == Script::kSubscript &&
           Token(point + 1).script == Script::kSubscript && !Token(point).spaced &&
           !Token(point + 1).spaced;
  }

  // Moves over a number and its decimals.
  void SkipNumber(std::size_t& i) const {
    ++i;
    if (Is(i, TokenKind::kPoint) && IsNumber(i + 1) && !Token(i + 1).spaced) {
      i += 2;
    }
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
      return Fail(FormulaErrorKind::kCoefficientWithoutFormula, coefficient.column);
    }
    return true;
  }

  // Digits, with a decimal point and up to six decimals when the point does
  // not join parts (always inside brackets or as a coefficient).
  bool ReadNumber(Count& count, bool coefficient) {
    const FormulaToken& whole = Token(pos_++);
    count.column = whole.column;
    if (whole.tooLarge) {
      return Fail(FormulaErrorKind::kCountTooLarge, whole.column);
    }
    count.scaled = whole.value * kCountScale;
    const bool decimal =
        Is(pos_, TokenKind::kPoint) &&
        (BetweenSubscriptDigits(pos_) ||
         (BetweenDigits(pos_) && (coefficient || depth_ > 1 || !PointJoins(pos_))));
    if (decimal) {
      const FormulaToken& fraction = Token(pos_ + 1);
      if (fraction.digits > kMaxDecimals) {
        error_.number = kMaxDecimals;
        return Fail(FormulaErrorKind::kTooManyDecimals, fraction.column);
      }
      std::int64_t scale = kCountScale;
      for (std::int16_t d = 0; d < fraction.digits; ++d) {
        scale /= 10;
      }
      count.scaled += fraction.value * scale;
      pos_ += 2;
    }
    if (count.scaled == 0) {
      return Fail(FormulaErrorKind::kCountOfZero, count.column);
    }
    if (count.scaled > kMaxScaledCount) {
      return Fail(FormulaErrorKind::kCountTooLarge, count.column);
    }
    return true;
  }

  // The units of one part, up to a joint or the end, into frame 1.
  bool ReadPart() {
    depth_ = 1;
    FrameAt(1).entries.clear();
    if (AtPartEnd()) {
      return Fail(FormulaErrorKind::kEmptyPart, pos_ < end_ ? Token(pos_).column : EndColumn());
    }
    while (!AtPartEnd()) {
      if (!ReadUnit()) {
        return false;
      }
    }
    if (depth_ > 1) {
      const char closer = CloserOf(frames_[depth_].open);
      return Fail(FormulaErrorKind::kMissingClose, pos_ < end_ ? Token(pos_).column : EndColumn(),
                  std::string_view(&closer, 1));
    }
    return true;
  }

  // The column of the charge, or just after the text when there is none.
  std::int16_t EndColumn() const {
    if (end_ < tokens_.size()) {
      return Token(end_).column;
    }
    // The text is at most kMaxFormulaBytes long, so its width fits a column.
    return static_cast<std::int16_t>(text::DisplayWidth(text_) + 1);
  }

  bool ReadUnit() {
    const FormulaToken& token = Token(pos_);
    if (token.kind != TokenKind::kSymbol && ChargeOnPart()) {
      return Fail(FormulaErrorKind::kChargeOnPart, token.column);
    }
    switch (token.kind) {
      case TokenKind::kSymbol:
        return ReadSymbol();
      case TokenKind::kOpen:
        return OpenBracket();
      case TokenKind::kClose:
        return CloseBracket();
      case TokenKind::kNumber:
        return Fail(token.script == Script::kSuperscript ? FormulaErrorKind::kUnexpectedSuperscript
                                                         : FormulaErrorKind::kCountWithoutSymbol,
                    token.column);
      case TokenKind::kSign:
        return ReadHyphen();
      case TokenKind::kPoint:
        return Fail(FormulaErrorKind::kUnexpected, token.column, ".");
      default:
        return Fail(FormulaErrorKind::kChargeBeforeEnd, token.column);
    }
  }

  // A charge that a joint ends, from pos_: signs and digits, after "^" or
  // "_" or in brackets ("Fe3+·", "Fe(2+)·", "CuSO₄²⁻·").
  bool ChargeOnPart() const {
    std::size_t from = pos_;
    if (Is(from, TokenKind::kCaret) || Is(from, TokenKind::kUnderscore)) {
      ++from;
    }
    const bool bracket = Is(from, TokenKind::kOpen);
    if (bracket) {
      ++from;
    }
    std::size_t to = from;
    while (Is(to, TokenKind::kSign) || Is(to, TokenKind::kNumber)) {
      ++to;
    }
    if (!IsChargeShape(tokens_.subspan(from, to - from))) {
      return false;
    }
    if (bracket && !Is(to++, TokenKind::kClose)) {
      return false;
    }
    return Is(to, TokenKind::kJoint) || (Is(to, TokenKind::kPoint) && PointJoins(to));
  }

  bool OpenBracket() {
    const FormulaToken& token = Token(pos_);
    ReaderFrame& frame = FrameAt(++depth_);
    frame.entries.clear();
    frame.open = static_cast<char>(token.value);
    frame.openColumn = token.column;
    ++pos_;
    return true;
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
    return Fail(FormulaErrorKind::kChargeBeforeEnd, token.column);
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

  // A group, ligand or residue adds its elements.
  bool AddUnit(ReaderFrame& frame, const FormulaToken& symbol, const Count& count) {
    const std::int16_t column = count.column > 0 ? count.column : symbol.column;
    if (symbol.group >= 0) {
      const WrittenGroup& group = WrittenGroups()[static_cast<std::size_t>(symbol.group)];
      return AddAtoms(frame, group.atoms, symbol, count, column);
    }
    const Abbreviation* abbreviation = AbbreviationOf(symbol.key);
    if (abbreviation == nullptr) {
      return Add(frame, {symbol.key, symbol.massNumber, count.scaled, symbol.column}, column);
    }
    return AddAtoms(frame, abbreviation->atoms, symbol, count, column);
  }

  bool AddAtoms(ReaderFrame& frame, std::span<const FormulaAtoms> unitAtoms,
                const FormulaToken& symbol, const Count& count, std::int16_t column) {
    for (const FormulaAtoms& atoms : unitAtoms) {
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
      return Fail(FormulaErrorKind::kUnmatchedClose, token.column, std::string_view(&closer, 1));
    }
    const ReaderFrame& frame = frames_[depth_];
    if (CloserOf(frame.open) != closer) {
      error_.other = CloserOf(frame.open);
      return Fail(FormulaErrorKind::kMismatchedClose, token.column, std::string_view(&closer, 1));
    }
    if (frame.entries.empty()) {
      const char pair[2] = {frame.open, closer};
      return Fail(FormulaErrorKind::kEmptyBrackets, frame.openColumn, std::string_view(pair, 2));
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

  // Frame `from` times `factor`, added into the frame below it.
  bool Merge(std::size_t from, const Count& factor) {
    ReaderFrame& source = frames_[from];
    ReaderFrame& target = frames_[from - 1];
    for (ReaderEntry entry : source.entries) {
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

  bool ProductFailed(const ReaderEntry& entry, const Count& factor, std::int16_t column) {
    const Wide wide = static_cast<Wide>(entry.scaled) * factor.scaled;
    if (wide % kCountScale != 0) {
      error_.number = kMaxDecimals;
      return Fail(FormulaErrorKind::kProductWithTooManyDecimals, column);
    }
    return SummedTooLarge(entry.key, entry.massNumber, column);
  }

  bool Add(ReaderFrame& frame, const ReaderEntry& added, std::int16_t column) {
    for (ReaderEntry& entry : frame.entries) {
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
    return Fail(FormulaErrorKind::kSummedCountTooLarge, column, row.name());
  }

  bool EmitRows(std::vector<FormulaRow>& rows) {
    const std::vector<ReaderEntry>& entries = frames_[0].entries;
    if (entries.size() > kMaxFormulaSymbols) {
      error_.number = static_cast<std::int64_t>(kMaxFormulaSymbols);
      return Fail(FormulaErrorKind::kTooManySymbols, entries[kMaxFormulaSymbols].firstColumn);
    }
    const std::span<const ElementEntry> table = ElementEntries();
    for (const ReaderEntry& entry : entries) {
      rows.push_back(FormulaRow{table[static_cast<std::size_t>(entry.key)].symbol, entry.massNumber,
                                entry.scaled});
    }
    return true;
  }

  ReaderFrame& FrameAt(std::size_t depth) {
    if (frames_.size() <= depth) {
      frames_.resize(depth + 1);
    }
    return frames_[depth];
  }

  std::string_view text_;
  std::span<const FormulaToken> tokens_;
  std::size_t end_;
  std::vector<ReaderFrame>& frames_;
  FormulaError& error_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
};

}  // namespace

bool FormulaReader::Read(std::string_view text, std::span<const FormulaToken> tokens,
                         std::size_t end, std::vector<FormulaRow>& rows, FormulaError& error) {
  ReaderPass pass(text, tokens, end, frames_, error);
  return pass.Run(rows);
}

}  // namespace chem

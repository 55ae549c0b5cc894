// SPDX-License-Identifier: MIT
#include "chem/formula.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "chem/element_table.h"

namespace chem {
namespace {

constexpr std::int64_t kMaxCount = 2147483647;
constexpr std::size_t kMaxKeyLetters = 3;
constexpr std::string_view kMiddleDot = "\xC2\xB7";  // U+00B7 in UTF-8

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
  return IsUpper(c) || IsLower(c);
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
char Folded(char c) {
  return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
char CloserOf(char open) {
  return open == '(' ? ')' : open == '[' ? ']' : '}';
}

// The key without its padding blanks: "H  " -> "H".
std::string_view Trimmed(std::string_view key) {
  return key.substr(0, key.find(' '));
}

// The key of up to three letters, blank-padded as the keys are; -1 for none.
std::int16_t FindLetters(std::string_view letters) {
  char key[kMaxKeyLetters] = {' ', ' ', ' '};
  letters.copy(key, kMaxKeyLetters);
  return FindKey(std::string_view(key, kMaxKeyLetters));
}

// The key whose letters equal `letters` but for case (keys have one
// canonical case, so there is at most one); -1 for none.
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

std::string Quoted(std::string_view text) {
  return text == "\"" ? "'\"'" : "\"" + std::string(text) + "\"";
}

// Length of the valid UTF-8 sequence at the start of `text`, 0 when invalid.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 0;
  if (length == 0 || length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

}  // namespace

// A recursive-descent reading over one formula. Frame 0 collects the whole
// formula, frame 1 the part being read, deeper frames the open brackets.
// Counts are summed in 64 bits and every sum or product is checked against
// the 32-bit limit at once: factors and terms never exceed it, so no step
// can overflow.
class FormulaParser::Impl {
 public:
  const ParsedFormula& Parse(std::string_view text) {
    text_ = text;
    pos_ = 0;
    column_ = 1;
    result_.rows.clear();
    result_.error = {};
    if (!ReadFormula()) {
      result_.rows.clear();
    }
    return result_;
  }

 private:
  struct Entry {
    std::int16_t key;
    std::int64_t count;
    std::int16_t firstColumn;
  };
  struct Frame {
    std::vector<Entry> entries;
    char open = 0;
    std::int16_t openColumn = 0;
  };
  struct Number {
    std::int64_t value = 1;
    std::int16_t column = 0;
  };

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Current() const { return text_[pos_]; }
  bool At(std::size_t position, std::string_view what) const {
    return text_.substr(position, what.size()) == what;
  }
  std::size_t SeparatorLength(std::size_t position) const {
    if (position >= text_.size()) {
      return 0;
    }
    if (text_[position] == '.' || text_[position] == '*') {
      return 1;
    }
    return At(position, kMiddleDot) ? kMiddleDot.size() : 0;
  }
  bool AtSeparator() const { return SeparatorLength(pos_) > 0; }
  // Moves over one-byte characters.
  void Advance(std::size_t characters = 1) {
    pos_ += characters;
    column_ = static_cast<std::int16_t>(column_ + characters);
  }
  void AdvanceOverSeparator() {
    pos_ += SeparatorLength(pos_);
    ++column_;
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(Current())) {
      Advance();
    }
  }
  std::size_t SkipBlanksFrom(std::size_t position) const {
    while (position < text_.size() && IsBlank(text_[position])) {
      ++position;
    }
    return position;
  }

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

  bool ReadFormula() {
    if (text_.size() > kMaxFormulaBytes) {
      return Fail("formula longer than " + std::to_string(kMaxFormulaBytes) + " bytes", 0);
    }
    SkipBlanks();
    if (AtEnd()) {
      return Fail("empty formula", 0);
    }
    FrameAt(0).entries.clear();
    Number wholeCoefficient;
    if (!ReadCoefficient(wholeCoefficient)) {
      return false;
    }
    Number partCoefficient;
    for (;;) {
      if (!ReadPart() || !Merge(1, partCoefficient)) {
        return false;
      }
      if (AtEnd()) {
        break;
      }
      AdvanceOverSeparator();
      SkipBlanks();
      partCoefficient = Number{};
      if (!ReadCoefficient(partCoefficient)) {
        return false;
      }
    }
    return Multiply(frames_[0], wholeCoefficient) && EmitRows();
  }

  // Digits at a part's start; none leaves the coefficient at 1.
  bool ReadCoefficient(Number& coefficient) {
    if (AtEnd() || !IsDigit(Current())) {
      return true;
    }
    bool tooLarge = false;
    coefficient = ReadDigits(tooLarge);
    if (!AtEnd() && Current() == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) {
      return Fail("counts are whole numbers", coefficient.column);
    }
    if (!CheckCount(coefficient, tooLarge)) {
      return false;
    }
    SkipBlanks();
    if (AtEnd() || AtSeparator()) {
      return Fail("coefficient without a formula", coefficient.column);
    }
    return true;
  }

  Number ReadDigits(bool& tooLarge) {
    Number number{0, column_};
    for (; !AtEnd() && IsDigit(Current()); Advance()) {
      number.value = number.value * 10 + (Current() - '0');
      if (number.value > kMaxCount) {
        tooLarge = true;
        number.value = kMaxCount;
      }
    }
    return number;
  }

  bool CheckCount(const Number& count, bool tooLarge) {
    if (count.value == 0) {
      return Fail("count of 0", count.column);
    }
    if (tooLarge) {
      return Fail("count too large", count.column);
    }
    return true;
  }

  // The units of one part, up to a separator or the end, into frame 1.
  bool ReadPart() {
    depth_ = 1;
    FrameAt(1).entries.clear();
    SkipBlanks();
    if (AtEnd() || AtSeparator()) {
      return Fail("empty part", column_);
    }
    for (SkipBlanks(); !AtEnd() && !AtSeparator(); SkipBlanks()) {
      if (!ReadUnit()) {
        return false;
      }
    }
    if (depth_ > 1) {
      const std::string closer(1, CloserOf(frames_[depth_].open));
      return Fail("missing " + Quoted(closer), column_);
    }
    return true;
  }

  bool ReadUnit() {
    const char c = Current();
    if (IsLetter(c)) {
      return ReadSymbol();
    }
    if (c == '(' || c == '[' || c == '{') {
      Frame& frame = FrameAt(++depth_);
      frame.entries.clear();
      frame.open = c;
      frame.openColumn = column_;
      Advance();
      return true;
    }
    if (c == ')' || c == ']' || c == '}') {
      return CloseBracket();
    }
    if (IsDigit(c)) {
      return Fail("count without a symbol", column_);
    }
    return Unexpected();
  }

  // Longest match first among up to three letters.
  std::int16_t MatchSymbol(std::size_t position, std::size_t& length) const {
    std::size_t letters = 0;
    while (letters < kMaxKeyLetters && position + letters < text_.size() &&
           IsLetter(text_[position + letters])) {
      ++letters;
    }
    for (length = letters; length > 0; --length) {
      const std::int16_t key = FindLetters(text_.substr(position, length));
      if (key >= 0) {
        return key;
      }
    }
    return -1;
  }

  bool ReadSymbol() {
    const std::int16_t symbolColumn = column_;
    std::size_t length = 0;
    const std::int16_t key = MatchSymbol(pos_, length);
    if (key < 0) {
      return UnknownSymbol();
    }
    Advance(length);
    Number count{1, symbolColumn};
    return ReadCount(count) && Add(FrameAt(depth_), key, count.value, symbolColumn, count.column);
  }

  // The count right after a symbol or a closing bracket; none is 1.
  bool ReadCount(Number& count) {
    if (AtEnd() || !IsDigit(Current())) {
      return true;
    }
    bool tooLarge = false;
    count = ReadDigits(tooLarge);
    if (!AtEnd() && Current() == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]) &&
        (count.value == 0 || depth_ > 1 || !DotJoinsParts())) {
      return Fail("counts are whole numbers", count.column);
    }
    return CheckCount(count, tooLarge);
  }

  // At a dot between digits on the top level: a coefficient follows when the
  // digits after the dot stand before a part that is more than a lone symbol.
  bool DotJoinsParts() const {
    std::size_t position = pos_ + 1;
    while (position < text_.size() && IsDigit(text_[position])) {
      ++position;
    }
    position = SkipBlanksFrom(position);
    if (position >= text_.size()) {
      return false;
    }
    const char next = text_[position];
    if (next == '(' || next == '[' || next == '{') {
      return true;
    }
    if (!IsLetter(next)) {
      return false;
    }
    std::size_t length = 0;
    if (MatchSymbol(position, length) < 0) {
      return true;  // the part reports its unknown symbol
    }
    position += length;
    if (position < text_.size() && IsDigit(text_[position])) {
      return true;
    }
    position = SkipBlanksFrom(position);
    return position < text_.size() && SeparatorLength(position) == 0;
  }

  bool CloseBracket() {
    const char closer = Current();
    const std::string closerText(1, closer);
    if (depth_ == 1) {
      return Fail("unmatched " + Quoted(closerText), column_);
    }
    const Frame& frame = frames_[depth_];
    if (CloserOf(frame.open) != closer) {
      const std::string expected(1, CloserOf(frame.open));
      return Fail("mismatched " + Quoted(closerText), column_,
                  " (expected " + Quoted(expected) + ")");
    }
    if (frame.entries.empty()) {
      return Fail("empty " + Quoted(std::string{frame.open, closer}), frame.openColumn);
    }
    const std::int16_t closerColumn = column_;
    Advance();
    Number count{1, closerColumn};
    if (!ReadCount(count)) {
      return false;
    }
    --depth_;
    return Merge(depth_ + 1, count);
  }

  // Frame `from` times `factor`, added into the frame below it. A sum too
  // large is reported at the factor, or without one at the symbol.
  bool Merge(std::size_t from, const Number& factor) {
    Frame& source = frames_[from];
    if (!Multiply(source, factor)) {
      return false;
    }
    Frame& target = frames_[from - 1];
    for (const Entry& entry : source.entries) {
      const std::int16_t column = factor.column > 0 ? factor.column : entry.firstColumn;
      if (!Add(target, entry.key, entry.count, entry.firstColumn, column)) {
        return false;
      }
    }
    return true;
  }

  bool Multiply(Frame& frame, const Number& factor) {
    for (Entry& entry : frame.entries) {
      entry.count *= factor.value;
      if (entry.count > kMaxCount) {
        return SummedTooLarge(entry.key, factor.column);
      }
    }
    return true;
  }

  bool Add(Frame& frame, std::int16_t key, std::int64_t count, std::int16_t firstColumn,
           std::int16_t column) {
    for (Entry& entry : frame.entries) {
      if (entry.key == key) {
        entry.count += count;
        return entry.count <= kMaxCount || SummedTooLarge(key, column);
      }
    }
    frame.entries.push_back({key, count, firstColumn});
    return true;
  }

  bool SummedTooLarge(std::int16_t key, std::int16_t column) {
    const std::string_view symbol = Trimmed(ElementEntries()[static_cast<std::size_t>(key)].symbol);
    return Fail("summed count of " + std::string(symbol) + " too large", column);
  }

  bool EmitRows() {
    const std::vector<Entry>& entries = frames_[0].entries;
    if (entries.size() > kMaxFormulaSymbols) {
      return Fail("more than " + std::to_string(kMaxFormulaSymbols) + " distinct symbols",
                  entries[kMaxFormulaSymbols].firstColumn);
    }
    const std::span<const ElementEntry> table = ElementEntries();
    for (const Entry& entry : entries) {
      result_.rows.push_back(FormulaRow{table[static_cast<std::size_t>(entry.key)].symbol, 0,
                                        entry.count * kCountScale});
    }
    return true;
  }

  // Letters that are no key: the same letters in another case give a hint.
  bool UnknownSymbol() {
    std::size_t letters = 0;
    while (letters < kMaxKeyLetters && pos_ + letters < text_.size() &&
           IsLetter(text_[pos_ + letters])) {
      ++letters;
    }
    for (std::size_t length = letters; length > 0; --length) {
      const std::string_view typed = text_.substr(pos_, length);
      const std::int16_t key = FindLettersIgnoringCase(typed);
      if (key >= 0) {
        const std::string_view symbol =
            Trimmed(ElementEntries()[static_cast<std::size_t>(key)].symbol);
        return Fail("unknown symbol " + Quoted(typed), column_,
                    " (symbols are case-sensitive: did you mean " + std::string(symbol) + "?)");
      }
    }
    std::size_t length = 1;
    while (pos_ + length < text_.size() && IsLower(text_[pos_ + length])) {
      ++length;
    }
    return Fail("unknown symbol " + Quoted(text_.substr(pos_, length)), column_);
  }

  bool Unexpected() {
    const auto byte = static_cast<unsigned char>(Current());
    char code[16];
    if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(byte));
      return Fail("unexpected character " + std::string(code), column_);
    }
    if (byte < 0x80) {
      return Fail("unexpected " + Quoted(text_.substr(pos_, 1)), column_);
    }
    const std::size_t length = Utf8SequenceLength(text_.substr(pos_));
    if (length > 0) {
      return Fail("unexpected " + Quoted(text_.substr(pos_, length)), column_);
    }
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(byte));
    return Fail("unexpected byte " + std::string(code), column_);
  }

  Frame& FrameAt(std::size_t depth) {
    if (frames_.size() <= depth) {
      frames_.resize(depth + 1);
    }
    return frames_[depth];
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::int16_t column_ = 1;  // of text_[pos_]
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;
  ParsedFormula result_;
};

std::string FormulaRow::countText() const {
  std::string text = std::to_string(scaledCount / kCountScale);
  std::int64_t fraction = scaledCount % kCountScale;
  if (fraction == 0) {
    return text;
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(fraction));
  std::string_view decimals(digits, 6);
  decimals.remove_suffix(decimals.size() - 1 - decimals.find_last_not_of('0'));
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

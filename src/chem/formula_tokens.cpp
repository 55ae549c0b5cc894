// SPDX-License-Identifier: MIT
#include "chem/formula_tokens.h"

#include <algorithm>
#include <array>
#include <span>

#include "chem/element_table.h"
#include "chem/nuclides.h"
#include "chem/written_groups.h"
#include "text/escaped.h"

namespace chem {
namespace {

constexpr std::int64_t kMaxNumber = 2147483647;
constexpr std::size_t kMaxKeyLetters = 3;
constexpr std::int16_t kDeuterium = 2;
constexpr std::int16_t kTritium = 3;
// The elements after lawrencium, the table's last, but tennessine: "Ts" is tosyl.
constexpr std::array<std::string_view, 14> kBeyondTable = {
    "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Og"};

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

// A character beyond ASCII that the formulas know: its meaning and length.
struct Special {
  TokenKind kind;
  Script script;
  std::int64_t value;  // the digit, the sign, or 0
  std::size_t length;
};

// Superscript digits ¹ ² ³ live in Latin-1, the others at U+2070.
bool FindSpecial(std::string_view rest, Special& found) {
  // Bytes past the end read as 0, which matches no sequence below, so a character cut off by the
  // end of the text is refused without separate length checks.
  const auto byte = [&rest](std::size_t i) {
    return i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0u;
  };
  if (byte(0) == 0xC2) {
    switch (byte(1)) {
      case 0xB7:
        found = {TokenKind::kJoint, Script::kNormal, 0, 2};
        return true;
      case 0xB9:
        found = {TokenKind::kNumber, Script::kSuperscript, 1, 2};
        return true;
      case 0xB2:
        found = {TokenKind::kNumber, Script::kSuperscript, 2, 2};
        return true;
      case 0xB3:
        found = {TokenKind::kNumber, Script::kSuperscript, 3, 2};
        return true;
      default:
        return false;
    }
  }
  if (byte(0) != 0xE2) {
    return false;
  }
  const unsigned second = byte(1);
  const unsigned third = byte(2);
  if (second == 0x82 && third >= 0x80 && third <= 0x89) {
    // The digits are consecutive in Unicode, so the last byte gives the value: E2 82 84 is
    // subscript 4.
    found = {TokenKind::kNumber, Script::kSubscript, static_cast<std::int64_t>(third - 0x80), 3};
  } else if (second == 0x81 && (third == 0xB0 || (third >= 0xB4 && third <= 0xB9))) {
    found = {TokenKind::kNumber, Script::kSuperscript, static_cast<std::int64_t>(third - 0xB0), 3};
  } else if (second == 0x81 && (third == 0xBA || third == 0xBB)) {
    found = {TokenKind::kSign, Script::kSuperscript, third == 0xBA ? 1 : -1, 3};
  } else if (second == 0x88 && third == 0x92) {
    found = {TokenKind::kSign, Script::kNormal, -1, 3};  // U+2212 minus
  } else if ((second == 0x80 && third == 0xA2) || (second == 0x8B && third == 0x85)) {
    found = {TokenKind::kJoint, Script::kNormal, 0, 3};  // U+2022 bullet, U+22C5 dot operator
  } else {
    return false;
  }
  return true;
}

// Every key is a capital and up to two small letters: a table indexed by
// the letters finds one at once, which matters in a batch of formulas.
constexpr std::size_t kSmallPlaces = 27;  // a blank or a to z
// 18954 slots. The number itself is one past the last slot and serves as the "no key" answer.
constexpr std::size_t kKeySlots = 26 * kSmallPlaces * kSmallPlaces;

std::size_t SmallPlace(char c) {
  // A blank is 0 and the letters are 1 to 26, so kSmallPlaces can stand for any other character.
  return c == ' ' ? 0 : IsLower(c) ? static_cast<std::size_t>(c - 'a' + 1) : kSmallPlaces;
}

// The slot of a capital and two blank or small letters; kKeySlots for none.
std::size_t KeySlot(const char (&key)[kMaxKeyLetters]) {
  const std::size_t second = SmallPlace(key[1]);
  const std::size_t third = SmallPlace(key[2]);
  if (!IsUpper(key[0]) || second == kSmallPlaces || third == kSmallPlaces) {
    return kKeySlots;
  }
  // A number in base 27 under the capital: "Cl " is (2 x 27 + 12) x 27 + 0 = 1782.
  return (static_cast<std::size_t>(key[0] - 'A') * kSmallPlaces + second) * kSmallPlaces + third;
}

// Maps each slot to an index in ElementEntries, -1 where no key has those letters. The static is
// filled once, on the first call.
const std::array<std::int16_t, kKeySlots>& KeysBySlot() {
  static const std::array<std::int16_t, kKeySlots> slots = [] {
    std::array<std::int16_t, kKeySlots> table;
    table.fill(-1);
    const std::span<const ElementEntry> entries = ElementEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      char key[kMaxKeyLetters];
      entries[i].symbol.copy(key, kMaxKeyLetters);
      const std::size_t slot = KeySlot(key);
      if (slot < kKeySlots) {
        table[slot] = static_cast<std::int16_t>(i);
      }
    }
    return table;
  }();
  return slots;
}

// The key of up to three letters, blank-padded as the keys are; -1 for none.
std::int16_t FindLetters(std::string_view letters) {
  char key[kMaxKeyLetters] = {' ', ' ', ' '};
  // Copies at most three letters over the blanks, so "C" becomes "C  ". A blank within `letters`
  // therefore looks like padding, which callers must rule out.
  letters.copy(key, kMaxKeyLetters);
  const std::size_t slot = KeySlot(key);
  return slot < kKeySlots ? KeysBySlot()[slot] : std::int16_t{-1};
}

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<FormulaToken>& tokens, FormulaError& error,
          std::int16_t depth = 0)
      : text_(text), tokens_(tokens), error_(error), depth_(depth) {}

  bool Run() {
    tokens_.clear();
    while (pos_ < text_.size()) {
      if (IsBlank(text_[pos_])) {
        // Stays set over a run of blanks until the next token has recorded it; blanks at the end
        // of the text leave no trace.
        spaced_ = true;
        Advance(1);
        continue;
      }
      if (!ReadToken()) {
        return false;
      }
      spaced_ = false;
    }
    return true;
  }

 private:
  void Advance(std::size_t bytes) {
    pos_ += bytes;
    ++column_;
  }
  // The '\0' past the end is no letter, digit or blank, so lookahead stops there by itself.
  char At(std::size_t position) const { return position < text_.size() ? text_[position] : '\0'; }

  // Records the current position, so a reader pushes before it advances, or sets column and offset
  // afterwards. The reference holds only until the next push.
  FormulaToken& Push(TokenKind kind, Script script = Script::kNormal) {
    FormulaToken& token = tokens_.emplace_back();
    token.kind = kind;
    token.script = script;
    token.spaced = spaced_;
    token.column = column_;
    token.offset = static_cast<std::int16_t>(pos_);
    return token;
  }

  bool Fail(FormulaErrorKind kind, std::int16_t column, std::string_view text = {},
            std::int64_t number = 0) {
    error_.kind = kind;
    error_.column = column;
    error_.text = text;
    error_.number = number;
    failed_ = true;
    return false;
  }

  bool ReadToken() {
    const char c = text_[pos_];
    if (IsLetter(c)) {
      return ReadSymbol();
    }
    if (IsDigit(c)) {
      ReadDigits(Script::kNormal);
      return true;
    }
    switch (c) {
      case '[':
        return ReadBracketNuclide() || (!failed_ && Single(TokenKind::kOpen, c));
      case '(':
      case '{':
        return Single(TokenKind::kOpen, c);
      case ')':
      case ']':
      case '}':
        depth_ = static_cast<std::int16_t>(std::max(depth_ - 1, 0));
        return Single(TokenKind::kClose, c);
      case '+':
        return Single(TokenKind::kSign, 1);
      case '-':
        return Single(TokenKind::kSign, -1);
      case '^':
        return Single(TokenKind::kCaret, 0);
      case '_':
        return Single(TokenKind::kUnderscore, 0);
      case '*':
        return Single(TokenKind::kJoint, 0);
      case '.':
        return ReadPoint();
      default:
        return ReadSpecial();
    }
  }

  bool Single(TokenKind kind, std::int64_t value) {
    if (kind == TokenKind::kOpen) {
      ++depth_;
    }
    Push(kind).value = value;
    Advance(1);
    return true;
  }

  // "..", and a point with a blank on each side, always join parts.
  bool ReadPoint() {
    if (At(pos_ + 1) == '.') {
      Push(TokenKind::kJoint);
      Advance(1);
      Advance(1);
      return true;
    }
    const bool blankAfter = IsBlank(At(pos_ + 1));
    // "A . B" gives a joint; "A.B" and "A .B" give a plain point, whose reading is left to the
    // caller.
    return Single(spaced_ && blankAfter ? TokenKind::kJoint : TokenKind::kPoint, 0);
  }

  bool ReadSpecial() {
    Special special{};
    if (!FindSpecial(text_.substr(pos_), special)) {
      return Unexpected();
    }
    if (special.kind == TokenKind::kNumber) {
      // Tested before any digit is consumed: in "¹³C" the digits belong to the nuclide, in "Ca²⁺"
      // they are a number token.
      if (special.script == Script::kSuperscript && SuperscriptMassNumber()) {
        return ReadSuperscriptNuclide();
      }
      ReadDigits(special.script);
      return true;
    }
    Push(special.kind, special.script).value = special.value;
    // Several bytes but one character, so the column moves by one.
    pos_ += special.length;
    ++column_;
    return true;
  }

  // The digit at the current place in `script`, or -1.
  std::int64_t DigitAt(std::size_t position, Script script, std::size_t& length) const {
    if (script == Script::kNormal) {
      length = 1;
      return IsDigit(At(position)) ? At(position) - '0' : -1;
    }
    Special special{};
    if (position < text_.size() && FindSpecial(text_.substr(position), special) &&
        special.kind == TokenKind::kNumber && special.script == script) {
      length = special.length;
      return special.value;
    }
    return -1;
  }

  void ReadDigits(Script script) {
    FormulaToken& token = Push(TokenKind::kNumber, script);
    std::size_t length = 0;
    for (std::int64_t digit = DigitAt(pos_, script, length); digit >= 0;
         digit = DigitAt(pos_, script, length)) {
      token.value = token.value * 10 + digit;
      // Clamping at each step keeps the next multiplication by ten well inside 64 bits. Once over
      // the limit, further digits leave the value at the limit and tooLarge set.
      if (token.value > kMaxNumber) {
        token.tooLarge = true;
        token.value = kMaxNumber;
      }
      // Counts leading zeros too, which the value alone would lose: "05" has value 5 and two
      // digits.
      ++token.digits;
      pos_ += length;
      ++column_;
    }
  }

  // Superscript digits right before a letter are a mass number ("¹³C").
  bool SuperscriptMassNumber() const {
    std::size_t position = pos_;
    std::size_t length = 0;
    while (DigitAt(position, Script::kSuperscript, length) >= 0) {
      position += length;
    }
    return IsLetter(At(position));
  }

  bool ReadSuperscriptNuclide() {
    const std::int16_t column = column_;
    const std::size_t start = pos_;
    std::int64_t massNumber = 0;
    std::size_t length = 0;
    for (std::int64_t digit = DigitAt(pos_, Script::kSuperscript, length); digit >= 0;
         digit = DigitAt(pos_, Script::kSuperscript, length)) {
      massNumber = std::min<std::int64_t>(massNumber * 10 + digit, 9999);
      pos_ += length;
      ++column_;
    }
    const std::size_t letters = ElementLetters(pos_);
    if (letters == 0) {
      return Fail(FormulaErrorKind::kUnknownSymbol, column_, text_.substr(pos_, 1));
    }
    const std::string_view symbol = text_.substr(pos_, letters);
    if (!PushNuclide(symbol, massNumber, column, start,
                     text_.substr(start, pos_ + letters - start))) {
      return false;
    }
    pos_ += letters;
    column_ = static_cast<std::int16_t>(column_ + letters);
    return true;
  }

  // An element symbol of one or two letters at `position`, longest first: its
  // length, 0 for none.
  std::size_t ElementLetters(std::size_t position) const {
    for (std::size_t length = 2; length > 0; --length) {
      if (position + length > text_.size()) {
        continue;
      }
      const std::string_view letters = text_.substr(position, length);
      bool allLetters = true;
      for (char c : letters) {
        allLetters = allLetters && IsLetter(c);
      }
      // The letter test matters because FindLetters pads with blanks: "C " would otherwise match
      // carbon with a length of 2.
      const std::int16_t key = allLetters ? FindLetters(letters) : -1;
      // Keys from FirstAbbreviationKey on are groups and residues, which have no mass number.
      if (key >= 0 && key < FirstAbbreviationKey()) {
        return length;
      }
    }
    return 0;
  }

  bool PushNuclide(std::string_view symbol, std::int64_t massNumber, std::int16_t column,
                   std::size_t start, std::string_view shown) {
    const std::int16_t key = FindLetters(symbol);
    if (massNumber <= 0 || FindNuclide(symbol, static_cast<std::int16_t>(massNumber)) == nullptr) {
      return Fail(FormulaErrorKind::kUnknownNuclide, column, shown);
    }
    FormulaToken& token = Push(TokenKind::kSymbol);
    token.column = column;
    token.offset = static_cast<std::int16_t>(start);
    token.key = key;
    token.massNumber = static_cast<std::int16_t>(massNumber);
    return true;
  }

  // "[13C]": a bracket holding digits and an element symbol alone.
  bool ReadBracketNuclide() {
    std::size_t position = pos_ + 1;
    std::int64_t massNumber = 0;
    while (IsDigit(At(position))) {
      massNumber = std::min<std::int64_t>(massNumber * 10 + (At(position) - '0'), 9999);
      ++position;
    }
    if (position == pos_ + 1) {
      return false;
    }
    const std::size_t letters = ElementLetters(position);
    if (letters == 0 || At(position + letters) != ']') {
      return false;
    }
    const std::size_t length = position + letters + 1 - pos_;
    if (!PushNuclide(text_.substr(position, letters), massNumber, column_, pos_,
                     text_.substr(pos_, length))) {
      return false;
    }
    pos_ += length;
    column_ = static_cast<std::int16_t>(column_ + length);
    return true;
  }

  // Longest match first among the element table's keys of up to three
  // letters and the written groups (ligands inside brackets only); D and T,
  // deuterium and tritium, only where no key is longer. Every key of the
  // table is a capital and small letters, so a capital after the first
  // letter starts the next unit, unless a written group ("OAc") spans it.
  bool ReadSymbol() {
    std::size_t letters = 1;
    while (letters < kMaxKeyLetters && IsLower(At(pos_ + letters))) {
      ++letters;
    }
    std::size_t keyLength = letters;
    std::int16_t key = FindLetters(text_.substr(pos_, keyLength));
    while (key < 0 && --keyLength > 0) {
      key = FindLetters(text_.substr(pos_, keyLength));
    }
    std::size_t groupLength = 0;
    const std::int16_t group = FindWrittenGroup(text_.substr(pos_), depth_ > 0, groupLength);
    if (group >= 0 && groupLength > keyLength) {
      PushSymbol(-1, group, groupLength);
      return true;
    }
    if (key >= 0) {
      PushSymbol(key, -1, keyLength);
      return true;
    }
    const char first = text_[pos_];
    if (first == 'D' || first == 'T') {
      FormulaToken& token = Push(TokenKind::kSymbol);
      token.key = FindLetters("H");
      token.massNumber = first == 'D' ? kDeuterium : kTritium;
      Advance(1);
      return true;
    }
    return UnknownSymbol();
  }

  void PushSymbol(std::int16_t key, std::int16_t group, std::size_t length) {
    FormulaToken& token = Push(TokenKind::kSymbol);
    token.key = key;
    token.group = group;
    pos_ += length;
    column_ = static_cast<std::int16_t>(column_ + length);
  }

  // Letters that read as none: an element beyond the table where its symbol
  // stands (its capital may have been read as a symbol of its own: "Og" as O).
  bool UnknownSymbol() {
    std::size_t length = 1;
    while (IsLower(At(pos_ + length))) {
      ++length;
    }
    if (IsBeyondTable(text_.substr(pos_, length))) {
      return Fail(FormulaErrorKind::kBeyondTable, column_, text_.substr(pos_, length));
    }
    const bool afterCapital = !tokens_.empty() && tokens_.back().kind == TokenKind::kSymbol &&
                              static_cast<std::size_t>(tokens_.back().offset) + 1 == pos_;
    if (afterCapital && IsBeyondTable(text_.substr(pos_ - 1, length + 1))) {
      const std::int16_t column = tokens_.back().column;
      tokens_.pop_back();
      return Fail(FormulaErrorKind::kBeyondTable, column, text_.substr(pos_ - 1, length + 1));
    }
    return Fail(FormulaErrorKind::kUnknownSymbol, column_, text_.substr(pos_, length));
  }

  static bool IsBeyondTable(std::string_view symbol) {
    return std::find(kBeyondTable.begin(), kBeyondTable.end(), symbol) != kBeyondTable.end();
  }

  bool Unexpected() {
    const auto byte = static_cast<unsigned char>(text_[pos_]);
    if (byte < 0x20 || byte == 0x7F) {
      return Fail(FormulaErrorKind::kUnexpectedControl, column_, {}, byte);
    }
    if (byte < 0x80) {
      return Fail(FormulaErrorKind::kUnexpected, column_, text_.substr(pos_, 1));
    }
    const std::size_t length = text::Utf8SequenceLength(text_.substr(pos_));
    if (length > 0) {
      return Fail(FormulaErrorKind::kUnexpected, column_, text_.substr(pos_, length));
    }
    return Fail(FormulaErrorKind::kUnexpectedByte, column_, {}, byte);
  }

  std::string_view text_;
  std::vector<FormulaToken>& tokens_;
  FormulaError& error_;
  std::size_t pos_ = 0;
  std::int16_t column_ = 1;
  std::int16_t depth_;  // the brackets open before pos_
  bool spaced_ = false;
  bool failed_ = false;
};

}  // namespace

// Relies on the table's order: elements first, then the abbreviations starting with "Ph ". An
// element added after that row would no longer be accepted in a nuclide.
std::int16_t FirstAbbreviationKey() {
  static const std::int16_t first = FindKey("Ph ");
  return first;
}

bool ScanFormula(std::string_view text, std::vector<FormulaToken>& tokens, FormulaError& error) {
  Scanner scanner(text, tokens, error);
  return scanner.Run();
}

bool ScanLetters(std::string_view letters, bool insideBrackets, std::vector<FormulaToken>& tokens) {
  FormulaError error;
  Scanner scanner(letters, tokens, error, insideBrackets ? 1 : 0);
  return scanner.Run();
}

bool IsChargeShape(std::span<const FormulaToken> tokens) {
  bool sign = false;
  for (const FormulaToken& token : tokens) {
    if (token.kind != TokenKind::kSign && token.kind != TokenKind::kNumber) {
      return false;
    }
    sign = sign || token.kind == TokenKind::kSign;
  }
  return sign;
}

std::string_view SymbolKey(const FormulaToken& token) {
  if (token.kind != TokenKind::kSymbol || token.massNumber != 0) {
    return {};
  }
  if (token.group >= 0) {
    return WrittenGroups()[static_cast<std::size_t>(token.group)].key;
  }
  return TrimmedKey(ElementEntries()[static_cast<std::size_t>(token.key)].symbol);
}

bool IsElement(const FormulaToken& token) {
  return token.kind == TokenKind::kSymbol && token.key >= 0 && token.key < FirstAbbreviationKey();
}

}  // namespace chem

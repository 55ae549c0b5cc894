// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "chem/formula_error.h"

namespace chem {

// The units of a formula's text. The Unicode forms become the same tokens as
// their ASCII spellings, marked by `script`.
enum class TokenKind : std::uint8_t {
  kSymbol,      // a key of the element table, a nuclide ("D", "[13C]", "¹³C"), a written group
  kNumber,      // digits: a count, a coefficient, part of a decimal or a charge
  kPoint,       // "." with no blank on both sides: a decimal point or a joint
  kJoint,       // "·", "•", "⋅", "*", "..", " . "
  kOpen,        // "(", "[", "{"
  kClose,       // ")", "]", "}"
  kSign,        // "+", "-", "−", "⁺", "⁻"
  kCaret,       // "^"
  kUnderscore,  // "_"
};

enum class Script : std::uint8_t { kNormal, kSubscript, kSuperscript };

struct FormulaToken {
  TokenKind kind = TokenKind::kSymbol;
  Script script = Script::kNormal;
  bool spaced = false;          // a blank stands before it
  std::int16_t column = 0;      // 1-based, in characters
  std::int16_t offset = 0;      // of its first byte in the text
  std::int16_t key = -1;        // symbol: the element table's index; -1 for a written group
  std::int16_t group = -1;      // symbol: the index among WrittenGroups(), or -1
  std::int16_t massNumber = 0;  // symbol: 0, or the nuclide's mass number
  std::int16_t digits = 0;      // number: how many digits
  std::int64_t value = 0;       // number: its value, capped; sign: +1 or -1; brackets: the char
  bool tooLarge = false;        // number: more than 2147483647
};

// The tokens of `text`; false with `error` set at the first character that is
// none. Blanks (space, tab) only mark the token after them.
bool ScanFormula(std::string_view text, std::vector<FormulaToken>& tokens, FormulaError& error);

// The tokens of a run of letters (and the "*" of "Cp*") as ScanFormula reads
// it inside brackets or outside them; false when it does not read.
bool ScanLetters(std::string_view letters, bool insideBrackets, std::vector<FormulaToken>& tokens);

// Whether `tokens` are signs and digits, at least one sign among them: what
// a charge is made of.
bool IsChargeShape(std::span<const FormulaToken> tokens);

// An element table key without its padding blanks: "H  " -> "H".
inline std::string_view TrimmedKey(std::string_view key) {
  return key.substr(0, key.find(' '));
}

// The key of a symbol token as written: "Ch", "Ac", "Boc"; empty for a nuclide.
std::string_view SymbolKey(const FormulaToken& token);
// Whether a symbol token is an element or one of its nuclides.
bool IsElement(const FormulaToken& token);

// The index of the first key that is a group or residue rather than an element.
std::int16_t FirstAbbreviationKey();

}  // namespace chem

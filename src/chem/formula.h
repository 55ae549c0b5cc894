// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chem {

// One distinct symbol of a formula with its count summed over the formula.
struct FormulaRow {
  std::string_view symbol;  // the element table's key ("H  ", "Cl ", "Ala"); static storage
  std::int32_t count = 0;   // 1 to 2147483647
  bool operator==(const FormulaRow&) const = default;
};

struct FormulaError {
  std::string message;      // "missing \")\" at column 6": lower case, the place included
  std::int16_t column = 0;  // 1-based, in characters; 0 when the error has no place
};

struct ParsedFormula {
  std::vector<FormulaRow> rows;  // in order of first appearance; empty after an error
  FormulaError error;            // empty message on success
  bool ok() const { return error.message.empty(); }
};

// At most as many distinct symbols as the row table has rows, and at most this
// many bytes, so that every column fits the 16-bit column type.
inline constexpr std::size_t kMaxFormulaSymbols = 30;
inline constexpr std::size_t kMaxFormulaBytes = 16384;

// Formulas as chemists write them: case-sensitive symbols of the element
// table, longest match first ("Asn" asparagine, "AsN" arsenic and nitrogen);
// whole counts after a symbol or a closing bracket; nested (), [] and {};
// parts joined by "·" (U+00B7), "." or "*", each with an optional leading
// coefficient; a leading coefficient of the first part multiplies the whole
// formula; blanks (space, tab) between units. A dot between two digits at the
// top level joins parts ("CaSO4.2H2O") unless what follows the digits after it
// is a single symbol without count or nothing at all, where it can only be a
// decimal point ("H2.5O", "YBa2Cu3O6.5") and so an error.
//
// A parser keeps its buffers between calls, so that parsing many formulas
// allocates nothing once they have grown.
class FormulaParser {
 public:
  FormulaParser();
  ~FormulaParser();
  FormulaParser(const FormulaParser&) = delete;
  FormulaParser& operator=(const FormulaParser&) = delete;

  // The result stays valid until the next call.
  const ParsedFormula& Parse(std::string_view text);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

ParsedFormula ParseFormula(std::string_view text);

}  // namespace chem

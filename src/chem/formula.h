// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chem/formula_error.h"

namespace chem {

// Counts are kept exactly as whole millionths: 0.95 is 950000.
inline constexpr std::int64_t kCountScale = 1000000;
// The largest count, whole or decimal: 2147483647.
inline constexpr std::int64_t kMaxScaledCount = 2147483647LL * kCountScale;

// The shortest decimal of a count in millionths: "0.95", "1.5", "12".
std::string ScaledCountText(std::int64_t scaled);

// One row of a formula: an element at its natural composition, or one nuclide.
struct FormulaRow {
  std::string_view symbol;  // the element's key in the element table ("H  ", "Cl "): static
  std::int16_t massNumber =
      0;  // 0 for the natural element; the nuclide's A (2 for D, 13 for [13C])
  std::int64_t scaledCount =
      0;  // the count in millionths, summed over the formula: 1 to kMaxScaledCount
  bool operator==(const FormulaRow&) const = default;

  double count() const { return static_cast<double>(scaledCount) / kCountScale; }  // 0.95
  bool wholeCount() const { return scaledCount % kCountScale == 0; }
  std::string countText() const;  // the shortest decimal: "0.95", "1.5", "12"
  std::string name() const;       // as listed: "C", "Cl", "D", "T", "[13C]"
};

struct ParsedFormula {
  std::vector<FormulaRow>
      rows;  // elements and nuclides, in order of first appearance; empty after an error
  std::int32_t charge = 0;  // the ion's charge number, signed: -2 for SO4^2-; 0 when neutral
  std::string_view
      state;           // "s", "l", "g", "aq" or "cr" from a state suffix; empty for none: static
  FormulaError error;  // kNone on success; Describe words it
  // Readings that the writer may not have meant, each key once, in the order
  // of the text; empty after an error. Describe words them.
  std::vector<FormulaNote> notes;
  bool ok() const { return error.ok(); }
};

// At most as many distinct rows as the row table has rows, and at most this
// many bytes, so that every column fits the 16-bit column type.
inline constexpr std::size_t kMaxFormulaSymbols = 30;
inline constexpr std::size_t kMaxFormulaBytes = 16384;

// Formulas as chemists write them (the manual page lists every reading):
// element symbols, group abbreviations and residue codes, and the written
// groups and ligands of WrittenGroups() (the ligands inside brackets),
// case-sensitive, longest match first; whole or decimal counts; nested (),
// [] and {}; parts joined by a joint, each with its own coefficient;
// isotopes ([13C], ¹³C, D, T); a charge at the end and a state suffix;
// Unicode sub- and superscripts. Groups, ligands and residues are expanded
// into their elements. An ion keeps at least no electron.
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

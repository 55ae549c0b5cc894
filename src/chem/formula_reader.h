// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "chem/formula.h"
#include "chem/formula_error.h"
#include "chem/formula_tokens.h"

namespace chem {

// One row being summed: an element table key, or a nuclide of one.
struct ReaderEntry {
  std::int16_t key;
  std::int16_t massNumber;
  std::int64_t scaled;
  std::int16_t firstColumn;
};

// The rows of one level: the whole formula, a part, or an open bracket.
struct ReaderFrame {
  std::vector<ReaderEntry> entries;
  char open = 0;
  std::int16_t openColumn = 0;
};

// The reader over a formula's tokens before its charge: parts joined by
// joints, each with its coefficient, brackets with their counts, and the
// groups and residues expanded into their elements. Counts are scaled
// integers and every sum or product is checked against the limit at once.
// A reader keeps its frames between calls, so that reading allocates
// nothing once they have grown.
class FormulaReader {
 public:
  // The rows of tokens [0, end) of `tokens`, scanned from `text`; the tokens
  // from `end` on are the charge. False with `error` set.
  bool Read(std::string_view text, std::span<const FormulaToken> tokens, std::size_t end,
            std::vector<FormulaRow>& rows, FormulaError& error);

 private:
  std::vector<ReaderFrame> frames_;
};

}  // namespace chem

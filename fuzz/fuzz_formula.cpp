// SPDX-License-Identifier: MIT
// Any text as a formula: no crash, no hang; an accepted formula has at most
// 30 distinct rows with positive counts, and written back from its rows
// (every count spelled out, so no two symbols run together) it reads back
// to the same rows. A refused one points at a place inside the text or
// just after it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chem/formula.h"

namespace {

std::string WrittenBack(const chem::ParsedFormula& parsed) {
  std::string text;
  for (const chem::FormulaRow& row : parsed.rows) {
    text += row.symbol.substr(0, row.symbol.find(' '));
    text += row.countText();
  }
  return text;
}

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const chem::ParsedFormula parsed = chem::ParseFormula(text);
  if (!parsed.ok()) {
    Check(parsed.rows.empty());
    Check(parsed.error.column >= 0 && static_cast<std::size_t>(parsed.error.column) <= size + 1);
    return 0;
  }
  Check(!parsed.rows.empty() && parsed.rows.size() <= chem::kMaxFormulaSymbols);
  for (std::size_t i = 0; i < parsed.rows.size(); ++i) {
    Check(parsed.rows[i].scaledCount > 0 && parsed.rows[i].symbol.size() == 3);
    for (std::size_t j = 0; j < i; ++j) {
      Check(parsed.rows[j].symbol != parsed.rows[i].symbol);
    }
  }
  const chem::ParsedFormula again = chem::ParseFormula(WrittenBack(parsed));
  Check(again.ok() && again.rows == parsed.rows);
  return 0;
}

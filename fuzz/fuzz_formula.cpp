// SPDX-License-Identifier: MIT
// Any text as a formula: no crash, no hang; an accepted formula has at most
// 30 distinct rows (element or nuclide) with positive counts, and written
// back from its rows, charge and state (every count spelled out, so no two
// symbols run together; the charge after "^") it reads back to the same
// rows, charge and state; its notes point inside the text. A refused one
// points at a place inside the text or just after it, and its message holds
// no control character.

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
    text += row.name();
    text += row.countText();
  }
  if (parsed.charge != 0) {
    const std::int64_t charge = parsed.charge;
    text += "^" + std::to_string(charge < 0 ? -charge : charge) + (charge < 0 ? "-" : "+");
  }
  if (!parsed.state.empty()) {
    text += "(" + std::string(parsed.state) + ")";
  }
  return text;
}

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool HasControlCharacter(std::string_view message) {
  for (char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const chem::ParsedFormula parsed = chem::ParseFormula(text);
  if (!parsed.ok()) {
    Check(parsed.rows.empty() && parsed.charge == 0 && parsed.state.empty());
    Check(parsed.error.column >= 0 && static_cast<std::size_t>(parsed.error.column) <= size + 1);
    Check(!HasControlCharacter(chem::Describe(parsed.error)));
    return 0;
  }
  Check(!parsed.rows.empty() && parsed.rows.size() <= chem::kMaxFormulaSymbols);
  for (std::size_t i = 0; i < parsed.rows.size(); ++i) {
    const chem::FormulaRow& row = parsed.rows[i];
    Check(row.scaledCount > 0 && row.scaledCount <= chem::kMaxScaledCount);
    Check(row.symbol.size() == 3 && row.massNumber >= 0);
    for (std::size_t j = 0; j < i; ++j) {
      Check(parsed.rows[j].symbol != row.symbol || parsed.rows[j].massNumber != row.massNumber);
    }
  }
  for (const chem::FormulaNote& note : parsed.notes) {
    Check(note.column >= 1 && static_cast<std::size_t>(note.column) <= size);
    Check(!chem::Describe(note).empty());
  }
  const chem::ParsedFormula again = chem::ParseFormula(WrittenBack(parsed));
  Check(again.ok() && again.rows == parsed.rows && again.charge == parsed.charge &&
        again.state == parsed.state);
  return 0;
}

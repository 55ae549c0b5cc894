// SPDX-License-Identifier: MIT
#include "cli/spectra_adapter.h"

#include "cli/formula_error_text.h"
#include "text/escaped.h"

namespace cli {
namespace {

std::string_view Trimmed(std::string_view key) {
  return key.substr(0, key.find(' '));
}

}  // namespace

void CompositionOf(const chem::ParsedFormula& parsed, spectra::Composition& composition) {
  composition.constituents.clear();
  for (const chem::FormulaRow& row : parsed.rows) {
    composition.Add(Trimmed(row.symbol), row.massNumber, row.count());
  }
  composition.charge = parsed.charge;
}

bool ReadAdduct(std::string_view written, spectra::Adduct& adduct, std::string& error) {
  spectra::AdductError notationError;
  adduct = spectra::Adduct{};
  if (!spectra::ParseAdductNotation(written, adduct.notation, notationError)) {
    error = "adduct '" + text::Escaped(written) + "': " + notationError.message;
    return false;
  }
  chem::FormulaParser parser;
  for (const spectra::AdductTerm& term : adduct.notation.terms) {
    const chem::ParsedFormula& parsed = parser.Parse(term.formula);
    if (!parsed.ok()) {
      // The term's columns counted in the whole adduct.
      const chem::FormulaError shifted =
          parsed.error.Shifted(static_cast<std::int16_t>(term.column - 1));
      error = "adduct '" + text::Escaped(written) + "': " + FormulaErrorText(shifted);
      return false;
    }
    CompositionOf(parsed, adduct.terms.emplace_back());
  }
  return true;
}

}  // namespace cli

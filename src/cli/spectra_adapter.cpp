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

bool ReadAdduct(std::string_view written, spectra::Adduct& adduct, std::string& error,
                std::vector<std::string>& notes) {
  spectra::AdductError notationError;
  adduct = spectra::Adduct{};
  if (!spectra::ParseAdductNotation(written, adduct.notation, notationError)) {
    error = "adduct '" + text::Escaped(written) + "': " + notationError.message;
    return false;
  }
  const std::string named = "adduct '" + text::Escaped(written) + "': ";
  chem::FormulaParser parser;
  for (const spectra::AdductTerm& term : adduct.notation.terms) {
    const chem::ParsedFormula& parsed = parser.Parse(term.formula);
    // The term's columns counted in the whole adduct.
    const auto offset = static_cast<std::int16_t>(term.column - 1);
    if (!parsed.ok()) {
      error = named + FormulaErrorText(parsed.error.Shifted(offset));
      return false;
    }
    for (const chem::FormulaNote& note : parsed.notes) {
      notes.push_back(named + PlacedFormulaNoteText(note.Shifted(offset)));
    }
    CompositionOf(parsed, adduct.terms.emplace_back());
  }
  return true;
}

}  // namespace cli

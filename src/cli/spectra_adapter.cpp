// SPDX-License-Identifier: MIT
#include "cli/spectra_adapter.h"

#include "cli/formula_error_text.h"
#include "text/escaped.h"

namespace cli {
namespace {

std::string_view Trimmed(std::string_view key) {
  return key.substr(0, key.find(' '));
}

// "unknown symbol \"Xx\" at column 2" of a term's text, with the column
// counted in the whole adduct instead.
std::string ShiftedMessage(const chem::FormulaError& error, std::int16_t termColumn) {
  std::string message = FormulaErrorText(error);
  const std::size_t at = message.rfind(" at column ");
  if (at != std::string::npos && error.column > 0) {
    message.resize(at);
    message += " at column " + std::to_string(termColumn + error.column - 1);
  }
  return message;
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
      error =
          "adduct '" + text::Escaped(written) + "': " + ShiftedMessage(parsed.error, term.column);
      return false;
    }
    CompositionOf(parsed, adduct.terms.emplace_back());
  }
  return true;
}

}  // namespace cli

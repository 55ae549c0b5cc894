// SPDX-License-Identifier: MIT
#include "cli/formula_error_text.h"

#include "text/number_text.h"

namespace cli {

std::string FormulaErrorText(const chem::FormulaError& error) {
  return chem::Describe(error);
}

std::string FormulaNoteText(const chem::FormulaNote& note) {
  return chem::Describe(note);
}

std::string PlacedFormulaNoteText(const chem::FormulaNote& note) {
  return "note at column " + text::Integer(note.column).str() + ": " + chem::Describe(note);
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/spectra_adapter.h"

#include "cli/formula_error_text.h"
#include "text/escaped.h"

namespace cli {

bool ReadAdduct(std::string_view written, spectra::Adduct& adduct, std::string& error,
                std::vector<std::string>& notes) {
  const std::string named = "adduct '" + text::Escaped(written) + "': ";
  spectra::AdductError failure;
  if (!spectra::ReadAdduct(written, adduct, failure)) {
    error = named + failure.message;
    return false;
  }
  for (const chem::FormulaNote& note : adduct.notes) {
    notes.push_back(named + PlacedFormulaNoteText(note));
  }
  return true;
}

}  // namespace cli

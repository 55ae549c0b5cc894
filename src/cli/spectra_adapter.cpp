// SPDX-License-Identifier: MIT
#include "cli/spectra_adapter.h"

#include "cli/formula_error_text.h"
#include "text/escaped.h"

namespace cli {

bool ReadAdduct(std::string_view written, spectra::Adduct& adduct, std::string& error) {
  spectra::AdductError failure;
  if (!spectra::ReadAdduct(written, adduct, failure)) {
    error = "adduct '" + text::Escaped(written) + "': " + failure.message;
    return false;
  }
  return true;
}

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/formula_error_text.h"

namespace cli {

std::string FormulaErrorText(const chem::FormulaError& error) {
  return chem::Describe(error);
}

}  // namespace cli

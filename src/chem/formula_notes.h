// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <vector>

#include "chem/formula_error.h"
#include "chem/formula_tokens.h"

namespace chem {

// The notes on a formula read from `tokens`: a group key that is also two
// element symbols in another case (MisCasedGroups(): "Ch"), and Ac read as
// actinium beside O or H ("AcOH", "Ac2O"); each key once, in the order of
// the text.
void NoteReadings(std::span<const FormulaToken> tokens, std::vector<FormulaNote>& notes);

}  // namespace chem

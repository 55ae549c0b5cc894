// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "chem/formula.h"

namespace cli {

// A formula error worded for a message: "missing \")\" at column 6". The one
// place where the command line reads an error's words.
std::string FormulaErrorText(const chem::FormulaError& error);

// A note on a formula's reading, without its place: "Ch is cyclohexyl,
// C6H11; for carbon and hydrogen write CH".
std::string FormulaNoteText(const chem::FormulaNote& note);

// The same with its place, for a formula read inside a larger text:
// "note at column 4: Ch is cyclohexyl, ...".
std::string PlacedFormulaNoteText(const chem::FormulaNote& note);

}  // namespace cli

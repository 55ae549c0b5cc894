// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "chem/formula.h"

namespace cli {

// A formula error worded for a message: "missing \")\" at column 6". The one
// place where the command line reads an error's words.
std::string FormulaErrorText(const chem::FormulaError& error);

}  // namespace cli

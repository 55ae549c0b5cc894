// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "chem/equation.h"

namespace cli {

// Why an equation cannot be read or balanced, worded for a message that
// names its species as the user wrote them and its columns in the whole
// equation: "Fe2O3 cannot take part in any balance". A species' formula
// error is worded by FormulaErrorText, its column moved into the equation.
std::string EquationErrorText(const chem::EquationError& error, const chem::Equation& equation);

}  // namespace cli

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "chem/formula.h"
#include "spectra/adduct.h"
#include "spectra/composition.h"

namespace cli {

// The atoms of a parsed formula as the spectra layer counts them: group
// abbreviations and residue codes expanded through their formulas.
spectra::Composition CompositionOf(const chem::ParsedFormula& parsed);

// An adduct of --ion with the formulas of its terms read by the formula
// parser. False, with `error` naming the adduct and the column, when it
// cannot be read.
bool ReadAdduct(std::string_view text, spectra::Adduct& adduct, std::string& error);

// Control characters written as \x1b, so that a message quoting outside
// text cannot act on the terminal.
std::string Escaped(std::string_view text);

}  // namespace cli

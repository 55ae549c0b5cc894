// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "chem/formula.h"
#include "spectra/adduct.h"
#include "spectra/composition.h"

namespace cli {

// An adduct of --ion with the formulas of its terms read by the formula
// parser. False, with `error` naming the adduct and the column, when it
// cannot be read; the notes on its terms' readings are added to `notes`,
// each naming the adduct and the column.
bool ReadAdduct(std::string_view written, spectra::Adduct& adduct, std::string& error,
                std::vector<std::string>& notes);

}  // namespace cli

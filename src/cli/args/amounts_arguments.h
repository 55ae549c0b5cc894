// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "cli/args/options.h"

namespace cli {

// The setters of --amount, --concentration, --volume and --purity. The first
// three choose the amounts task; --concentration=SPECIES:C is instead a
// reagent's solution for the reaction table.
bool SetAmount(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message);
bool SetConcentration(const OptionRow& row, std::string_view argument, Reading& reading,
                      std::string& message);
bool SetVolume(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message);
bool SetPurity(const OptionRow& row, std::string_view argument, Reading& reading,
               std::string& message);

// The amounts request as a whole: a quantity, or a concentration with a volume.
std::string CheckAmountsRequest(const Reading& reading);

}  // namespace cli

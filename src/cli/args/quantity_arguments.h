// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "chem/quantity.h"
#include "chem/units.h"
#include "cli/args/options.h"

namespace cli {

// A quantity argument ("2.5mmol", "250.0(2) mg", "0,1 M" under a comma
// locale) of option `row`, its unit of a kind in `allowed`; false, with a
// message that names the option, the argument and the fault, otherwise.
bool ReadQuantityArgument(const OptionRow& row, std::string_view argument,
                          chem::UnitKindSet allowed, chem::Quantity& quantity,
                          std::string& message);

// "SPECIES:QTY", split at the last colon (no quantity holds one), the
// quantity read as ReadQuantityArgument reads it.
bool ReadSpeciesArgument(const OptionRow& row, std::string_view argument, chem::UnitKindSet allowed,
                         SpeciesArgument& species, std::string& message);

// "a mass or an amount of substance": the kinds of `kinds`, for messages.
std::string KindsText(chem::UnitKindSet kinds);

// Chooses the amounts, balance or reaction-table task for option `row`; an
// option of another task read before it excludes it.
bool ChooseTask(const OptionRow& row, Task task, Reading& reading, std::string& message);

// The amounts, balance and reaction-table options checked as a whole once
// the options and operands are read: the task they chose against the other
// tasks' options, --edit and the output, then each task's own; an empty
// message when they fit.
std::string CheckQuantityTasks(const Reading& reading);

}  // namespace cli

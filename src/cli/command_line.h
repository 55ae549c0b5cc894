// SPDX-License-Identifier: MIT
#pragma once

#include "cli/options.h"

namespace cli {

// Evaluates the formulas of an kEvaluate invocation and writes them in the
// chosen format to standard output (or, with --print, to the default
// printer); each failed formula's message goes to standard error as
// "quantora: FORMULA: message". Returns the exit status: 0 when all went
// well, 1 when a formula, reading, writing or printing failed.
int Run(const Invocation& invocation);

}  // namespace cli

// SPDX-License-Identifier: MIT
#pragma once

#include "cli/args/request.h"

namespace cli {

// Makes the records of the request's formulas and writes them in its
// encoding to standard output (or the listings to the default printer);
// each failed formula's message goes to standard error as
// "quantora: FORMULA: message". Returns the exit status: 0 when all went
// well, 1 when a formula, reading, writing or printing failed.
int Run(const Request& request);

}  // namespace cli

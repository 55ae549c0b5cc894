// SPDX-License-Identifier: MIT
#pragma once

#include "cli/args/parse.h"
#include "cli/args/request.h"

namespace cli {

// Makes the records of the request's formulas and writes them in its
// encoding to standard output (or the listings to the default printer);
// each failed formula's message goes to standard error as
// "quantora: FORMULA: message". Returns the exit status: 0 when all went
// well, 1 when a formula, reading, writing or printing failed.
int Run(const Request& request);

// Writes what arguments that run nothing ask for: --help and --version to
// standard output, a usage error to standard error ("quantora: message" and
// "Try 'quantora --help'."). Returns the exit status: 0, 1 when the output
// could not be written, 2 after a usage error.
int Answer(const ParsedArguments& parsed);

}  // namespace cli

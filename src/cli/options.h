// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

#include "chem/weights.h"
#include "cli/args/request.h"
#include "cli/spectra_options.h"

namespace cli {

enum class Action {
  kExit,      // done already: help, version or a usage error
  kForm,      // the full-screen form, as started without arguments
  kEdit,      // the form with the rows of editFormula filled in
  kEvaluate,  // formulas to standard output or the printer
};

enum class Format { kListing, kMass, kTsv, kJson, kPrint };

struct Invocation {
  Action action = Action::kForm;
  int exitStatus = 0;  // for kExit: 0 after --help or --version, 2 after a usage error
  std::string_view editFormula;
  // The formulas with their task, encoding and destination; the weights
  // are never null but for kExit.
  Request request;
};

inline constexpr int kUsageStatus = 2;

// Reads the arguments with getopt_long. --help and --version write to
// standard output; a usage error writes one line naming it and
// "Try 'quantora --help'." to standard error; an unknown table of atomic
// weights is a usage error too, from QUANTORA_WEIGHTS without the second
// line. No FORMULA and no output option start the form when standard input
// is a terminal; without a FORMULA and with standard input not a terminal,
// formulas are read from it.
Invocation ParseArguments(int argc, char** argv, bool stdinIsTerminal);

}  // namespace cli

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "cli/args/request.h"

namespace cli {

enum class Action : std::int16_t {
  kForm,        // the full-screen form, as started without arguments
  kEdit,        // the form with the rows of editFormula filled in
  kEvaluate,    // the request's formulas to standard output or the printer
  kHelp,        // --help
  kVersion,     // --version: the program's, its table's and its compositions'
  kUsageError,  // options that cannot be run
};

struct ParsedArguments {
  Action action = Action::kForm;
  Request request;  // its weights are set but for kHelp and kUsageError
  std::string_view editFormula;
  // kUsageError: the one line that names it (empty: none), and whether
  // "Try 'quantora --help'." follows.
  std::string message;
  bool pointToHelp = true;
};

inline constexpr int kUsageStatus = 2;

// Reads the arguments with getopt_long by the option table; it writes
// nothing. No FORMULA and no output option start the form when standard
// input is a terminal; without a FORMULA and with standard input not a
// terminal, formulas are read from it. An unknown table of atomic weights
// or set of isotopic compositions is a usage error, from QUANTORA_WEIGHTS or
// QUANTORA_ABUNDANCES without the pointer to --help.
ParsedArguments ParseArguments(int argc, char** argv, bool stdinIsTerminal);

}  // namespace cli

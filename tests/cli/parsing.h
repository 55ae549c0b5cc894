// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/args/parse.h"

namespace cli {

// ParseArguments on "quantora" and `arguments`. The request views the
// arguments, which are kept for the rest of the test program.
inline ParsedArguments Parse(std::vector<std::string> arguments, bool stdinIsTerminal = false) {
  arguments.insert(arguments.begin(), "quantora");
  static std::vector<std::vector<std::string>> kept;
  kept.push_back(std::move(arguments));
  std::vector<char*> argv;
  for (std::string& argument : kept.back()) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  return ParseArguments(static_cast<int>(argv.size() - 1), argv.data(), stdinIsTerminal);
}

}  // namespace cli

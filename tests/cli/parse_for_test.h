// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "cli/args/parse.h"

namespace cli {

// ParseArguments of "quantora" and `arguments`, as a shell would pass them.
inline ParsedArguments Parse(std::vector<std::string> arguments, bool stdinIsTerminal = false) {
  arguments.insert(arguments.begin(), "quantora");
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);
  // The request views the arguments: they are kept for the test's lifetime.
  static std::vector<std::vector<std::string>> kept;
  kept.push_back(std::move(arguments));
  return ParseArguments(static_cast<int>(argv.size() - 1), argv.data(), stdinIsTerminal);
}

}  // namespace cli

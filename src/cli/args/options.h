// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/args/request.h"

namespace cli {

struct OptionRow;

// What the options have said so far.
struct Reading {
  Request request;
  // The option that chose the encoding or the destination (--mass, --tsv,
  // --json, --print), and what it chose; null while none did.
  const OptionRow* output = nullptr;
  Encoding outputEncoding = Encoding::kListing;
  Destination outputDestination = Destination::kStdout;
  bool edit = false;
  std::string_view editFormula;
  const char* weights = nullptr;  // the --weights argument; null without one
  bool help = false;              // reading ends here
  bool version = false;           // noted: the options after it may choose its table
  // The --abundances argument; null without one.
  const char* abundances = nullptr;
  // The option that chose the amounts, balance or reaction-table task, and
  // that task; null while none did. Another task's option may change
  // request.task after it, which the check of the whole then finds.
  const OptionRow* taskOption = nullptr;
  Task optionTask = Task::kMolarMass;
};

// An option's effect on the reading; false, with `message`, for an argument
// it cannot take or an option that excludes one read before it.
using Setter = bool (*)(const OptionRow& row, std::string_view argument, Reading& reading,
                        std::string& message);

// The groups of --help, in its order, each under a heading of its own: a
// task's options, then those that serve every task.
enum class OptionGroup : std::int16_t {
  kMolarMass,    // molar masses and the listing, the task without other options
  kForm,         // the full-screen form
  kSpectra,      // exact masses, ions, patterns and analyses
  kFinder,       // the formulas a measured m/z can be
  kAmounts,      // masses, amounts and solutions
  kReactions,    // balanced equations and the reaction table
  kOutput,       // the machine formats of every task
  kInformation,  // the atomic weights, help and version
};

// One option: the one definition that getopt_long, --help, the manual page
// and the bash completion follow (tests compare the last two with it).
struct OptionRow {
  const char* longName;           // "mass", without the dashes
  char shortName;                 // 'm', or 0 for none
  std::string_view argumentName;  // "FORMULA"; empty for an option without one
  OptionGroup group;
  std::string_view help;  // the lines --help writes beside the option, '\n' between them
  Setter set;             // null: another spelling of the option above, for --help alone
};

// Every option in the order --help lists them.
std::span<const OptionRow> OptionTable();

// The text of --help.
std::string HelpText();

// "--mass": an option as the user writes it, for messages.
std::string Spelled(const OptionRow& row);

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/args/parse.h"

#include <getopt.h>

#include <cstdlib>
#include <vector>

#include "cli/args/finder_arguments.h"
#include "cli/args/options.h"
#include "cli/args/quantity_arguments.h"
#include "cli/args/spectra_arguments.h"
#include "text/escaped.h"

namespace cli {
namespace {

constexpr const char* kProgramName = "quantora";
constexpr int kFirstLongValue = 256;

ParsedArguments UsageError(std::string message, bool pointToHelp = true) {
  ParsedArguments parsed;
  parsed.action = Action::kUsageError;
  parsed.message = std::move(message);
  parsed.pointToHelp = pointToHelp;
  return parsed;
}

// getopt_long's value for a row: its short name, or a number of its own.
int ValueOf(std::size_t index, const OptionRow& row) {
  return row.shortName != 0 ? row.shortName : kFirstLongValue + static_cast<int>(index);
}

const OptionRow* RowOf(int value) {
  const std::span<const OptionRow> table = OptionTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].set != nullptr && ValueOf(i, table[i]) == value) {
      return &table[i];
    }
  }
  return nullptr;
}

struct GetoptTables {
  std::vector<option> longOptions;
  std::string shortOptions;
};

GetoptTables TablesOf(std::span<const OptionRow> table) {
  GetoptTables tables;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const OptionRow& row = table[i];
    if (row.set == nullptr) {
      continue;
    }
    const int argument = row.argumentName.empty() ? no_argument : required_argument;
    tables.longOptions.push_back({row.longName, argument, nullptr, ValueOf(i, row)});
    if (row.shortName != 0) {
      tables.shortOptions += row.shortName;
      tables.shortOptions += argument == required_argument ? ":" : "";
    }
  }
  tables.longOptions.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

bool TakesArgument(int value) {
  const OptionRow* row = RowOf(value);
  return row != nullptr && !row->argumentName.empty();
}

// getopt's complaint in its words, with the offending text escaped, since
// getopt itself would write it raw.
std::string OptionComplaint(char** arguments) {
  const std::string_view given = optind > 0 ? arguments[optind - 1] : "";
  if (given.starts_with("--")) {
    const std::string name = text::Escaped(given.substr(0, given.find('=')));
    if (optopt == 0) {
      return "unrecognized option '" + text::Escaped(given) + "'";
    }
    return "option '" + name +
           (TakesArgument(optopt) ? "' requires an argument" : "' doesn't allow an argument");
  }
  const std::string shown = text::Escaped(std::string(1, static_cast<char>(optopt)));
  return TakesArgument(optopt) ? "option requires an argument -- '" + shown + "'"
                               : "invalid option -- '" + shown + "'";
}

// Reads the options up to the operands into `reading`; false, with
// `message`, after a usage error. --help ends the reading at once.
bool ReadOptions(int argc, char** arguments, Reading& reading, std::string& message) {
  optind = 0;  // glibc: a fresh scan, also when an earlier one stopped inside "-me"
  opterr = 0;
  const GetoptTables tables = TablesOf(OptionTable());
  for (int value; (value = getopt_long(argc, arguments, tables.shortOptions.c_str(),
                                       tables.longOptions.data(), nullptr)) != -1;) {
    const OptionRow* row = RowOf(value);
    if (row == nullptr) {
      message = OptionComplaint(arguments);
      return false;
    }
    if (!row->set(*row, optarg != nullptr ? optarg : "", reading, message)) {
      return false;
    }
    if (reading.help) {
      return true;
    }
  }
  return true;
}

std::string ValidWeights() {
  std::string valid;
  for (const chem::WeightsTable* table : chem::AllWeights()) {
    valid += (valid.empty() ? "" : ", ") + std::string(table->id);
  }
  return valid;
}

// The table that --weights (when given) or else QUANTORA_WEIGHTS names;
// unset or empty means the built-in one. Null, with `message`, for an unknown name.
const chem::WeightsTable* ChosenWeights(const char* option, std::string& message) {
  const char* id = option != nullptr ? option : std::getenv("QUANTORA_WEIGHTS");
  if (id == nullptr || (option == nullptr && *id == '\0')) {
    return &chem::ClassicWeights();
  }
  const chem::WeightsTable* weights = chem::FindWeights(id);
  if (weights == nullptr) {
    message = "unknown weights table '" + text::Escaped(id) + "' (valid: " + ValidWeights() + ")";
  }
  return weights;
}

// The options as a whole, in the order of their messages; empty when they fit.
std::string CheckCombination(const Reading& reading) {
  if (FindsFormulas(reading) && reading.taskOption != nullptr) {
    return "--find cannot be combined with " + Spelled(*reading.taskOption);
  }
  if (FindsFormulas(reading) || !reading.request.finder.firstOption.empty()) {
    if (std::string finder = CheckFinderRequest(reading); !finder.empty()) {
      return finder;
    }
    return CheckQuantityTasks(reading);  // an option of another task alone
  }
  if (reading.edit && reading.output != nullptr) {
    return "--edit cannot be combined with " + Spelled(*reading.output);
  }
  if (std::string quantities = CheckQuantityTasks(reading); !quantities.empty()) {
    return quantities;
  }
  if (reading.edit && reading.request.task != Task::kMolarMass) {
    return "--edit cannot be combined with --ion, --pattern, --ea, --found or --report";
  }
  if (std::string spectra = CheckSpectraRequest(reading); !spectra.empty()) {
    return spectra;
  }
  if (reading.edit && !reading.request.formulas.empty()) {
    return "--edit takes its one FORMULA and no others";
  }
  return {};
}

// The encoding an option chose, else the task's own: the listing for molar
// masses, people's tables or a paper's lines for the spectra, people's
// tables for amounts, balances and reaction tables.
Encoding EncodingOf(const Reading& reading) {
  if (reading.output != nullptr) {
    return reading.outputEncoding;
  }
  if (reading.taskOption != nullptr) {
    return Encoding::kHuman;
  }
  if (reading.request.task == Task::kSpectra) {
    return reading.request.spectra.report ? Encoding::kPaperLines : Encoding::kHuman;
  }
  if (reading.request.task == Task::kFinder) {
    return Encoding::kHuman;
  }
  return Encoding::kListing;
}

// What the operands make of the options: the form, --edit or formulas.
ParsedArguments WithOperands(Reading reading, bool stdinIsTerminal) {
  if (const std::string conflict = CheckCombination(reading); !conflict.empty()) {
    return UsageError(conflict);
  }
  if (FindsFormulas(reading)) {
    reading.request.task = Task::kFinder;
  }
  ParsedArguments parsed;
  parsed.editFormula = reading.editFormula;
  Request& request = reading.request;
  if (!request.reaction.equations.empty()) {
    request.formulas = request.reaction.equations;
  }
  request.encoding = EncodingOf(reading);
  request.destination = reading.outputDestination;
  if (reading.edit) {
    parsed.action = Action::kEdit;
  } else if (request.task == Task::kFinder) {
    parsed.action = Action::kEvaluate;
  } else if (request.formulas.empty() && stdinIsTerminal) {
    // Only the table chosen: the form, with that table.
    if (reading.output != nullptr || request.task != Task::kMolarMass) {
      return UsageError("no FORMULA given (- reads them from standard input)");
    }
    parsed.action = Action::kForm;
  } else {
    if (request.formulas.empty()) {
      request.formulas.push_back("-");
    }
    parsed.action = Action::kEvaluate;
  }
  parsed.request = std::move(request);
  return parsed;
}

}  // namespace

ParsedArguments ParseArguments(int argc, char** argv, bool stdinIsTerminal) {
  // getopt names the program by argv[0]; its messages say "quantora" however it was started.
  std::vector<char*> arguments(argv, argv + argc);
  std::string name = kProgramName;
  if (argc > 0) {
    arguments[0] = name.data();
  }
  Reading reading;
  std::string message;
  if (argc > 1 && !ReadOptions(argc, arguments.data(), reading, message)) {
    return UsageError(message);
  }
  if (reading.help) {
    ParsedArguments parsed;
    parsed.action = Action::kHelp;
    return parsed;
  }
  reading.request.weights = ChosenWeights(reading.weights, message);
  if (reading.request.weights == nullptr) {
    return UsageError(message, reading.weights != nullptr);
  }
  if (!ChooseAbundances(reading, message)) {
    return UsageError(message, reading.abundances != nullptr);
  }
  if (reading.version) {
    ParsedArguments parsed;
    parsed.action = Action::kVersion;
    parsed.request.weights = reading.request.weights;
    parsed.request.spectra.analysis.patternRequest.abundances =
        reading.request.spectra.analysis.patternRequest.abundances;
    return parsed;
  }
  for (int i = argc > 1 ? optind : argc; i < argc; ++i) {
    reading.request.formulas.push_back(arguments[static_cast<std::size_t>(i)]);
  }
  return WithOperands(std::move(reading), stdinIsTerminal);
}

}  // namespace cli

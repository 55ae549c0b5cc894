// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <getopt.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "text/escaped.h"

namespace cli {
namespace {

// Turns the command line into one Invocation that tells the program what to do next.
// ParseArguments has ReadOptions collect the options into OptionsRead, settles the table of atomic
// weights, and hands the operands to WithOperands, which picks the form, --edit or evaluation.
// Helpers that end the run early write their text first and return an Invocation with
// Action::kExit and its status. The long options come from two tables, the one here and the
// spectra one, which AllOptions joins for getopt_long.
constexpr const char* kProgramName = "quantora";

// Values for options without a short letter. They start at 256, above every character value, so
// that none can be mistaken for a short option such as 'm' or for the '?' that getopt returns on
// an error.
enum LongOnly : int {
  kTsvOption = 256,
  kJsonOption,
  kPrintOption,
  kWeightsOption,
  kHelpOption,
  kVersionOption
};

// An option added here also needs a branch in ReadOptions or a case in FormatOf; otherwise it
// falls through to kListing there and is reported as a usage error.
constexpr option kOptions[] = {
    {"mass", no_argument, nullptr, 'm'},
    {"tsv", no_argument, nullptr, kTsvOption},
    {"json", no_argument, nullptr, kJsonOption},
    {"print", no_argument, nullptr, kPrintOption},
    {"edit", required_argument, nullptr, 'e'},
    {"weights", required_argument, nullptr, kWeightsOption},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
};

// The options above, those of the exact masses and analyses, and the end mark.
std::vector<option> AllOptions() {
  std::vector<option> all(std::begin(kOptions), std::end(kOptions));
  all.insert(all.end(), std::begin(kSpectraLongOptions), std::end(kSpectraLongOptions));
  // getopt_long stops at the entry with a null name; without it the search would run past the end
  // of the vector.
  all.push_back({nullptr, 0, nullptr, 0});
  return all;
}

// ReadOptions writes this, then kSpectraHelp, then kHelpTail, so the option lines of the three
// parts read as one list and must keep the same columns.
constexpr const char* kHelp =
    "Usage: quantora [OPTION]... [FORMULA]...\n"
    "Molar masses with their uncertainties, from formulas as chemists write them.\n"
    "\n"
    "Without arguments on a terminal, quantora starts the full-screen form.\n"
    "Otherwise it writes, for each FORMULA, the listing that the Print button\n"
    "sends. With no FORMULA, or where FORMULA is -, formulas are read from\n"
    "standard input, one a line; blank lines and lines starting with # are skipped.\n"
    "\n"
    "  -m, --mass           only the molar mass, e.g. 34.0147(6)\n"
    "      --tsv            a header line, then per formula: formula, molar_mass,\n"
    "                       uncertainty, concise, error, charge (tab-separated)\n"
    "      --json           one JSON array with each formula's rows\n"
    "      --print          send each listing to the default printer; after the\n"
    "                       first failed print the rest are not tried\n"
    "  -e, --edit=FORMULA   start the form with the rows of FORMULA filled in\n"
    "                       (whole counts of elements, no charge)\n"
    "      --weights=TABLE  the atomic weights: classic (the default) or ciaaw-2024;\n"
    "                       without it QUANTORA_WEIGHTS chooses\n";

// The literal is broken after \xC2\xB7 where a digit follows, because a hex escape takes in every
// hex digit behind it and would swallow the 3 of 3H2O.
constexpr const char* kHelpTail =
    "      --help           show this help and exit\n"
    "      --version        show the version and the atomic weights, and exit\n"
    "\n"
    "Symbols are case-sensitive (Co cobalt, CO carbon and oxygen), counts follow\n"
    "a symbol or a closing bracket and may be decimal (Fe0.95O), (), [] and {}\n"
    "nest, and parts are joined by \xC2\xB7, . or * with a coefficient of their own:\n"
    "K4[Fe(CN)6]\xC2\xB7"
    "3H2O, Ca(NO3)2.4H2O. Isotopes are [13C] or D, a charge ends the\n"
    "formula (SO4^2-, Na+, Fe(2+)), and a state suffix such as (aq) may follow.\n"
    "--tsv and --json write numbers with '.', the listing and --mass with the\n"
    "locale's decimal separator.\n"
    "\n"
    "Exit status: 0 if all went well, 1 if a formula, the output or printing\n"
    "failed, 2 for a usage error or a form that --edit cannot start.\n";

// The weights pointer stays null here, which is why callers must look at the action before they
// use it.
Invocation Exit(int status) {
  Invocation invocation;
  invocation.action = Action::kExit;
  invocation.exitStatus = status;
  return invocation;
}

// Help and version are written through stdio; a full disk or a closed pipe
// must not pass unnoticed, so SIGPIPE is ignored before they are written.
void IgnoreBrokenPipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

Invocation ExitAfterOutput() {
  // Text written through stdio may still sit in its buffer, so a write failure can first show at
  // this flush. It turns the exit status into 1 instead of 0.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: write error: %s\n", kProgramName, std::strerror(errno));
    return Exit(1);
  }
  return Exit(0);
}

// An empty message leaves only the hint line. The message goes out as it is, so text from the
// command line has to be escaped by whoever builds it.
Invocation UsageError(const std::string& message) {
  if (!message.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
  }
  std::fprintf(stderr, "Try '%s --help'.\n", kProgramName);
  return Exit(kUsageStatus);
}

std::string ValidWeights() {
  std::string valid;
  // The separator goes before each id but the first, giving "a, b" with no comma at the end.
  for (const chem::WeightsTable* table : chem::AllWeights()) {
    valid += (valid.empty() ? "" : ", ") + std::string(table->id);
  }
  return valid;
}

// The table that --weights (when given) or else QUANTORA_WEIGHTS names; unset
// or empty means the built-in one. Null, after the message, for an unknown name.
const chem::WeightsTable* ChosenWeights(const char* option) {
  const char* id = option != nullptr ? option : std::getenv("QUANTORA_WEIGHTS");
  // An empty variable counts as unset, but an empty --weights= does not: it goes on to the lookup
  // like any other id.
  if (id == nullptr || (option == nullptr && *id == '\0')) {
    return &chem::ClassicWeights();
  }
  const chem::WeightsTable* weights = chem::FindWeights(id);
  if (weights == nullptr) {
    std::fprintf(stderr, "%s: unknown weights table '%s' (valid: %s)\n", kProgramName,
                 text::Escaped(id).c_str(), ValidWeights().c_str());
    // The hint at --help is left out when the name came from the environment, since no option was
    // mistyped.
    if (option != nullptr) {
      std::fprintf(stderr, "Try '%s --help'.\n", kProgramName);
    }
  }
  return weights;
}

// The spelling serves both for messages and as the key that CheckSpectraRequest compares, so the
// two must change together. The listing has no option of its own and gives an empty string.
const char* FormatOption(Format format) {
  switch (format) {
    case Format::kMass:
      return "--mass";
    case Format::kTsv:
      return "--tsv";
    case Format::kJson:
      return "--json";
    case Format::kPrint:
      return "--print";
    case Format::kListing:
      break;
  }
  return "";
}

// The options and operands in `invocation`; an empty message when they fit together.
std::string CheckCombination(const Invocation& invocation, Format format, bool edit) {
  if (edit && format != Format::kListing) {
    return std::string("--edit cannot be combined with ") + FormatOption(format);
  }
  if (edit && AsksForSpectra(invocation.request.spectra)) {
    return "--edit cannot be combined with --ion, --pattern, --ea, --found or --report";
  }
  if (std::string spectra = CheckSpectraRequest(invocation.request.spectra, FormatOption(format));
      !spectra.empty()) {
    return spectra;
  }
  if (edit && !invocation.request.formulas.empty()) {
    return "--edit takes its one FORMULA and no others";
  }
  return {};
}

// What the options said.
struct OptionsRead {
  // kListing also means that no format option has been read yet; ReadOptions relies on this to
  // notice two different ones.
  Format format = Format::kListing;
  bool edit = false;
  // A view into the argument's own characters, not a copy, so it holds only as long as the argv
  // strings do.
  std::string_view editFormula;
  bool version = false;
  const char* weights = nullptr;  // the --weights argument; null without one
  SpectraRequest spectra;
};

// The default covers getopt's '?' as well as unknown values; the caller takes kListing as the sign
// of a bad option.
Format FormatOf(int option) {
  switch (option) {
    case 'm':
      return Format::kMass;
    case kTsvOption:
      return Format::kTsv;
    case kJsonOption:
      return Format::kJson;
    case kPrintOption:
      return Format::kPrint;
    default:
      return Format::kListing;
  }
}

bool TakesArgument(int value) {
  // The null name check passes over the end mark, whose value of 0 is no option.
  for (const option& known : AllOptions()) {
    if (known.name != nullptr && known.val == value) {
      return known.has_arg == required_argument;
    }
  }
  return false;
}

// getopt's complaint in its words, with the offending text escaped, since
// getopt itself would write it raw.
std::string OptionComplaint(char** arguments) {
  const std::string_view given = optind > 0 ? arguments[optind - 1] : "";
  if (given.starts_with("--")) {
    const std::string name = text::Escaped(given.substr(0, given.find('=')));
    // getopt_long leaves optopt at 0 for a long name it does not know, and sets it to the option's
    // value when a known one has a missing or an unwanted argument. So --mass=3 arrives with 'm',
    // which takes no argument, and gives "option '--mass' doesn't allow an argument".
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

// Reads the options up to the operands. False when the program is to end
// with `exit`: after --help or a usage error. --version is only noted, since
// options after it may choose the table it names.
bool ReadOptions(int argc, char** arguments, OptionsRead& read, Invocation& exit) {
  // getopt keeps its position in globals; setting it to 1 starts the scan at the first argument
  // after the program name. With opterr at 0 it prints nothing itself, which leaves the wording to
  // OptionComplaint.
  optind = 1;
  opterr = 0;
  const std::vector<option> options = AllOptions();
  for (int option; (option = getopt_long(argc, arguments, "me:", options.data(), nullptr)) != -1;) {
    std::string message;
    if (IsSpectraOption(option)) {
      if (!ReadSpectraOption(option, optarg, read.spectra, message)) {
        exit = UsageError(message);
        return false;
      }
    } else if (option == 'e') {
      // A second --edit is refused rather than replacing the first, whereas a repeated --weights
      // simply lets the last one win.
      if (read.edit) {
        exit = UsageError("--edit takes its one FORMULA and no others");
        return false;
      }
      read.edit = true;
      read.editFormula = optarg;
    } else if (option == kWeightsOption) {
      read.weights = optarg;
    } else if (option == kVersionOption) {
      read.version = true;
    } else if (option == kHelpOption) {
      IgnoreBrokenPipe();
      std::fputs(kHelp, stdout);
      std::fputs(kSpectraHelp, stdout);
      std::fputs(kHelpTail, stdout);
      exit = ExitAfterOutput();
      // Help ends the reading at once, so whatever stands after --help is not looked at, not even
      // an invalid option.
      return false;
    } else if (const Format chosen = FormatOf(option); chosen == Format::kListing) {
      exit = UsageError(OptionComplaint(arguments));
      // Repeating the same format is accepted: --tsv --tsv passes, while --tsv --json stops with
      // "--tsv and --json exclude each other".
      return false;
    } else if (read.format != Format::kListing && read.format != chosen) {
      exit = UsageError(std::string(FormatOption(read.format)) + " and " + FormatOption(chosen) +
                        " exclude each other");
      return false;
    } else {
      read.format = chosen;
    }
  }
  return true;
}

Invocation PrintVersion(const chem::WeightsTable& weights) {
  IgnoreBrokenPipe();
  // The name is printed with an explicit length, so it need not end in a null character.
  std::printf("%s %s\nweights: %.*s\n", kProgramName, QUANTORA_VERSION,
              static_cast<int>(weights.name.size()), weights.name.data());
  return ExitAfterOutput();
}

// The task, encoding and destination of the options.
void Choose(Format format, Request& request) {
  const bool spectra = AsksForSpectra(request.spectra);
  request.task = spectra ? Task::kSpectra : Task::kMolarMass;
  request.destination = format == Format::kPrint ? Destination::kPrinter : Destination::kStdout;
  switch (format) {
    case Format::kMass:
      request.encoding = Encoding::kHuman;
      break;
    case Format::kTsv:
      request.encoding = Encoding::kTsv;
      break;
    case Format::kJson:
      request.encoding = Encoding::kJson;
      break;
    case Format::kListing:
    case Format::kPrint:
      request.encoding = !spectra                 ? Encoding::kListing
                         : request.spectra.report ? Encoding::kPaperLines
                                                  : Encoding::kHuman;
      break;
  }
}

// What the operands make of the options: the form, --edit or formulas.
Invocation WithOperands(Invocation invocation, Format format, bool edit, bool stdinIsTerminal) {
  if (const std::string conflict = CheckCombination(invocation, format, edit); !conflict.empty()) {
    return UsageError(conflict);
  }
  if (edit) {
    invocation.action = Action::kEdit;
    return invocation;
  }
  Request& request = invocation.request;
  if (request.formulas.empty() && stdinIsTerminal) {
    // Only the table chosen: the form, with that table.
    if (format == Format::kListing && !AsksForSpectra(request.spectra)) {
      invocation.action = Action::kForm;
      return invocation;
    }
    return UsageError("no FORMULA given (- reads them from standard input)");
  }
  if (request.formulas.empty()) {
    request.formulas.push_back("-");
  }
  Choose(format, request);
  invocation.action = Action::kEvaluate;
  return invocation;
}

}  // namespace

Invocation ParseArguments(int argc, char** argv, bool stdinIsTerminal) {
  // getopt names the program by argv[0]; its messages say "quantora" however it was started.
  std::vector<char*> arguments(argv, argv + argc);
  std::string name = kProgramName;
  if (argc > 0) {
    arguments[0] = name.data();
  }
  OptionsRead read;
  Invocation exit;
  if (argc > 1 && !ReadOptions(argc, arguments.data(), read, exit)) {
    return exit;
  }
  Invocation invocation;
  invocation.request.weights = ChosenWeights(read.weights);
  if (invocation.request.weights == nullptr) {
    return Exit(kUsageStatus);
  }
  if (read.version) {
    return PrintVersion(*invocation.request.weights);
  }
  invocation.request.spectra = std::move(read.spectra);
  invocation.editFormula = read.editFormula;
  for (int i = argc > 1 ? optind : argc; i < argc; ++i) {
    invocation.request.formulas.push_back(arguments[static_cast<std::size_t>(i)]);
  }
  return WithOperands(std::move(invocation), read.format, read.edit, stdinIsTerminal);
}

}  // namespace cli

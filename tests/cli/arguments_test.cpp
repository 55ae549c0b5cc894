// SPDX-License-Identifier: MIT
// Parsing in process: the request that arguments make, the usage errors,
// and that parsing itself writes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/args/parse.h"
#include "parsing.h"

namespace cli {
namespace {

struct RequestCase {
  std::vector<std::string> arguments;
  Task task;
  Encoding encoding;
  Destination destination;
};

TEST(ArgumentsTest, TaskEncodingAndDestinationApart) {
  using enum Encoding;
  const RequestCase kCases[] = {
      {{"H2O"}, Task::kMolarMass, kListing, Destination::kStdout},
      {{"-m", "H2O"}, Task::kMolarMass, kHuman, Destination::kStdout},
      {{"--print", "H2O"}, Task::kMolarMass, kListing, Destination::kPrinter},
      {{"--tsv", "--tsv", "H2O"}, Task::kMolarMass, kTsv, Destination::kStdout},
      {{"--json", "H2O"}, Task::kMolarMass, kJson, Destination::kStdout},
      // How a pattern would be drawn asks for none.
      {{"--threshold=1", "-m", "H2O"}, Task::kMolarMass, kHuman, Destination::kStdout},
      {{"--pattern", "H2O"}, Task::kSpectra, kHuman, Destination::kStdout},
      {{"--ion=[M+H]+", "--json", "H2O"}, Task::kSpectra, kJson, Destination::kStdout},
      {{"--found=C:40", "--tsv", "H2O"}, Task::kSpectra, kTsv, Destination::kStdout},
      {{"--report", "--ion=[M+H]+", "H2O"}, Task::kSpectra, kPaperLines, Destination::kStdout},
  };
  for (const RequestCase& c : kCases) {
    SCOPED_TRACE(c.arguments.front());
    const ParsedArguments parsed = Parse(c.arguments);
    ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
    EXPECT_EQ(parsed.request.task, c.task);
    EXPECT_EQ(parsed.request.encoding, c.encoding);
    EXPECT_EQ(parsed.request.destination, c.destination);
    EXPECT_EQ(parsed.request.formulas, std::vector<std::string_view>{"H2O"});
  }
}

TEST(ArgumentsTest, OptionValuesReachTheRequest) {
  const ParsedArguments parsed =
      Parse({"--ion=[M+Na]+", "--resolution=6e4", "--threshold=0.5", "--tolerance=0.3",
             "--ionisation=APCI", "--found=C:66.95,H:7.35", "--weights=ciaaw-2024",
             "--abundances=best-2013", "--ppm=2.5", "--found=203.0800", "-", "NaCl"});
  ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
  const SpectraRequest& spectra = parsed.request.spectra;
  ASSERT_EQ(spectra.analysis.ions.size(), 1u);
  EXPECT_EQ(spectra.analysis.ions[0].notation.text, "[M+Na]+");
  EXPECT_TRUE(spectra.analysis.pattern);
  EXPECT_TRUE(spectra.analysis.patternRequest.fine);
  EXPECT_EQ(spectra.analysis.patternRequest.resolution, 60000.0);
  EXPECT_EQ(spectra.analysis.patternRequest.thresholdPercent, 0.5);
  EXPECT_EQ(spectra.analysis.tolerance, 0.3);
  EXPECT_EQ(spectra.ionisation, "APCI");
  EXPECT_EQ(spectra.analysis.patternRequest.abundances, chem::Abundances::kBest2013);
  EXPECT_EQ(spectra.analysis.tolerancePpm, 2.5);
  EXPECT_EQ(spectra.analysis.foundMz, 203.08);
  EXPECT_EQ(spectra.foundMzText, "203.0800");
  EXPECT_TRUE(spectra.ea);
  ASSERT_EQ(spectra.analysis.foundPercents.size(), 2u);
  EXPECT_EQ(spectra.analysis.foundPercents[1].percent, 7.35);
  EXPECT_EQ(parsed.request.weights->id, "ciaaw-2024");
  EXPECT_EQ(parsed.request.formulas, (std::vector<std::string_view>{"-", "NaCl"}));
  const ParsedArguments list = Parse({"--ion=[M+H]+,[M-H]-", "--ion=[M+K]+", "H2O"});
  ASSERT_EQ(list.request.spectra.analysis.ions.size(), 3u);
  EXPECT_EQ(list.request.spectra.analysis.ions[1].notation.text, "[M-H]-");
  const ParsedArguments defaults = Parse({"--report", "--ion=[M+H]+", "H2O"});
  EXPECT_EQ(defaults.request.spectra.analysis.patternRequest.abundances,
            chem::Abundances::kRepresentative2009);
  EXPECT_EQ(defaults.request.spectra.analysis.tolerancePpm, 5.0);
  EXPECT_EQ(defaults.request.spectra.ionisation, "ESI");
}

// A method alone or with its analyser, kept as given for the HRMS line.
TEST(ArgumentsTest, IonisationMethodsWithAnAnalyser) {
  for (const char* method : {"ESI", "FAB", "DART", "ESI-TOF", "ESI-Orbitrap", "MALDI-FTICR",
                             "APCI-Q-TOF", "EI-FT-ICR"}) {
    SCOPED_TRACE(method);
    const ParsedArguments parsed = Parse({std::string("--ionisation=") + method, "H2O"});
    ASSERT_EQ(parsed.action, Action::kEvaluate) << parsed.message;
    EXPECT_EQ(parsed.request.spectra.ionisation, method);
  }
}

TEST(ArgumentsTest, TheFormTheEditAndStandardInput) {
  const ParsedArguments form = Parse({"--weights=ciaaw-2024"}, true);
  EXPECT_EQ(form.action, Action::kForm);
  EXPECT_EQ(form.request.weights->id, "ciaaw-2024");
  const ParsedArguments edit = Parse({"-e", "Ca(OH)2"}, true);
  EXPECT_EQ(edit.action, Action::kEdit);
  EXPECT_EQ(edit.editFormula, "Ca(OH)2");
  const ParsedArguments piped = Parse({"-m"}, false);
  EXPECT_EQ(piped.action, Action::kEvaluate);
  EXPECT_EQ(piped.request.formulas, std::vector<std::string_view>{"-"});
  EXPECT_EQ(Parse({"--help", "--frobnicate"}).action, Action::kHelp);
  const ParsedArguments version = Parse({"--version", "--weights=ciaaw-2024"});
  EXPECT_EQ(version.action, Action::kVersion);
  EXPECT_EQ(version.request.weights->id, "ciaaw-2024");
}

struct UsageCase {
  std::vector<std::string> arguments;
  std::string message;
};

const std::string kMethods =
    "ESI, APCI, APPI, EI, CI, FAB, MALDI, DART, FD, alone or followed by -TOF, -Q-TOF, -QTOF, "
    "-IT-TOF, -Orbitrap, -Q-Orbitrap, -FTICR, -FT-ICR";

TEST(ArgumentsTest, CombinationsThatCannotRun) {
  const UsageCase kCases[] = {
      {{"--tsv", "--json", "H2O"}, "--tsv and --json exclude each other"},
      {{"-m", "--print", "H2O"}, "--mass and --print exclude each other"},
      {{"--edit=H2O", "--print"}, "--edit cannot be combined with --print"},
      {{"--ea", "-e", "H2O"},
       "--edit cannot be combined with --ion, --pattern, --ea, --found or --report"},
      {{"--ion=[M+H]+", "-m", "H2O"},
       "--ion, --pattern, --ea, --found and --report cannot be combined with --mass"},
      {{"--json", "--report", "H2O"}, "--report cannot be combined with --json"},
      {{"--tsv", "--ea", "--pattern", "H2O"}, "--tsv writes either --ea or --ion and --pattern"},
      {{"--found=180.1", "H2O"}, "--found with an m/z needs exactly one --ion"},
      {{"-e", "H2O", "-e", "NaCl"}, "--edit takes its one FORMULA and no others"},
      {{"--frobnicate", "--help"}, "unrecognized option '--frobnicate'"},
      {{"--pattern=3"}, "option '--pattern' doesn't allow an argument"},
      {{"-e"}, "option requires an argument -- 'e'"},
      {{"--ionisation=ESI-Quadrupole"}, "--ionisation: 'ESI-Quadrupole' is not one of " + kMethods},
      {{"--ionisation=esi"}, "--ionisation: 'esi' is not one of " + kMethods},
      {{"--ionisation=TOF"}, "--ionisation: 'TOF' is not one of " + kMethods},
      {{"--ionisation=ESI-"}, "--ionisation: 'ESI-' is not one of " + kMethods},
      {{"--abundances=best", "H2O"},
       "unknown abundances 'best' (valid: representative-2009, best-2013)"},
      {{"--abundances=", "H2O"}, "unknown abundances '' (valid: representative-2009, best-2013)"},
      {{"--ppm=-1", "H2O"}, "--ppm: '-1' is not a number from 0"},
      {{"--ppm=5ppm", "H2O"}, "--ppm: '5ppm' is not a number from 0"},
      {{"--weights=x", "H2O"}, "unknown weights table 'x' (valid: classic, ciaaw-2024)"},
  };
  for (const UsageCase& c : kCases) {
    SCOPED_TRACE(c.message);
    const ParsedArguments parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, Action::kUsageError);
    EXPECT_EQ(parsed.message, c.message);
    EXPECT_TRUE(parsed.pointToHelp);
  }
  EXPECT_EQ(Parse({"-m"}, true).message, "no FORMULA given (- reads them from standard input)");
}

// The environment's choice is no option: its error does not point to --help.
TEST(ArgumentsTest, AnUnknownNameFromTheEnvironment) {
  struct Case {
    const char* variable;
    const char* message;
  };
  constexpr Case kCases[] = {
      {"QUANTORA_WEIGHTS", "unknown weights table 'nope' (valid: classic, ciaaw-2024)"},
      {"QUANTORA_ABUNDANCES", "unknown abundances 'nope' (valid: representative-2009, best-2013)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.variable);
    ASSERT_EQ(setenv(c.variable, "nope", 1), 0);
    const ParsedArguments parsed = Parse({"-m", "H2O"});
    unsetenv(c.variable);
    EXPECT_EQ(parsed.action, Action::kUsageError);
    EXPECT_EQ(parsed.message, c.message);
    EXPECT_FALSE(parsed.pointToHelp);
  }
}

// QUANTORA_ABUNDANCES as QUANTORA_WEIGHTS: the option wins, and empty is the default.
TEST(ArgumentsTest, TheAbundancesFromTheEnvironment) {
  struct Case {
    const char* environment;
    std::vector<std::string> arguments;
    chem::Abundances chosen;
  };
  const Case kCases[] = {
      {"best-2013", {"--pattern", "H2O"}, chem::Abundances::kBest2013},
      {"", {"--pattern", "H2O"}, chem::Abundances::kRepresentative2009},
      {"nope", {"--abundances=representative-2009", "H2O"}, chem::Abundances::kRepresentative2009},
      {"representative-2009", {"--abundances=best-2013", "H2O"}, chem::Abundances::kBest2013},
      {"best-2013", {"--version"}, chem::Abundances::kBest2013},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.environment);
    ASSERT_EQ(setenv("QUANTORA_ABUNDANCES", c.environment, 1), 0);
    const ParsedArguments parsed = Parse(c.arguments);
    EXPECT_NE(parsed.action, Action::kUsageError) << parsed.message;
    EXPECT_EQ(parsed.request.spectra.analysis.patternRequest.abundances, c.chosen);
  }
  unsetenv("QUANTORA_ABUNDANCES");
}

// Help, version and usage errors are the caller's to write.
TEST(ArgumentsTest, ParsingWritesNothing) {
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* sink = std::tmpfile();
  const int out = dup(STDOUT_FILENO);
  const int err = dup(STDERR_FILENO);
  dup2(fileno(sink), STDOUT_FILENO);
  dup2(fileno(sink), STDERR_FILENO);
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"--version"}, {"--frobnicate"}, {"--weights=x"}, {"--tsv", "--json"}}) {
    Parse(arguments);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  close(out);
  close(err);
  EXPECT_EQ(std::ftell(sink), 0);
  std::fclose(sink);
}

}  // namespace
}  // namespace cli

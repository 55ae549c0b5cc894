// SPDX-License-Identifier: MIT
// Arguments, standard input and exit statuses of the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quantora_run.h"

namespace cli_test {
namespace {

// Runs the built program through RunQuantora and compares its exit status, standard output and
// standard error with expected text. A table of cases drives the first test: one loop runs each
// entry and compares the three results exactly. The later tests cover what fits a table entry
// poorly, such as generated input of many kilobytes, output searched for bytes that must be
// absent, and messages of which just the start is fixed. The tests share constants but no changing
// state, so their order does not matter.
struct RunCase {
  std::vector<std::string> arguments;
  std::string input;
  // 0 when no formula failed, 1 when at least one failed while the others still ran, 2 when the
  // command line or the formula given to --edit was refused.
  int status;
  std::string out;
  // Compared in full, so the order of the messages and the last newline count.
  std::string err;
};

// Has to stand above kRunCases, whose entries append it while the array is built: within one
// source file such objects are initialized in the order of their definitions.
const std::string kTryHelp = "Try 'quantora --help'.\n";
// One symbol more than the form takes. The first thirty fill 50 characters (ten of one letter,
// twenty of two), so the thirty-first, Ga, starts at column 51, which the expected message names.
const std::string kThirtyOneSymbols = "HHeLiBeBCNOFNeNaMgAlSiPSClArKCaScTiVCrMnFeCoNiCuZnGa";

const RunCase kRunCases[] = {
    {{"-m", "H2O"}, "", 0, "18.0153(3)\n", ""},
    {{"--mass", "K4[Fe(CN)6]·3H2O", "Ca(OH", "NaCl"},
     "",
     1,
     "422.392(7)\n58.4425(9)\n",
     "quantora: Ca(OH: missing \")\" at column 6\n"},
    {{"H2O", "-m"}, "", 0, "18.0153(3)\n", ""},
    {{"-m", "co", ""},
     "",
     1,
     "",
     "quantora: co: unknown symbol \"co\" at column 1 (symbols are case-sensitive: did you mean "
     "CO or Co?)\nquantora: : empty formula\n"},
    // Standard input: blank lines and comments skipped, CR LF line ends, no
    // line end at the end.
    {{"-m"},
     "H2O\n\n   \n# water above\n  # indented comment\nCuSO4·5H2O\r\nXx\nNaCl",
     1,
     "18.0153(3)\n249.686(7)\n58.4425(9)\n",
     "quantora: Xx: unknown symbol \"Xx\" at column 1\n"},
    {{"-m", "H2O", "-", "NaCl"}, "CO2\n", 0, "18.0153(3)\n44.010(1)\n58.4425(9)\n", ""},
    {{"-m", "-"}, "", 0, "", ""},
    // A formula given as an argument is never a comment.
    {{"-m", "#H2O"}, "", 1, "", "quantora: #H2O: unexpected \"#\" at column 1\n"},
    {{"--version"},
     "",
     0,
     "quantora 1.0\nweights: classic\nabundances: IUPAC 2009 representative\n",
     ""},
    {{"--frobnicate", "H2O"},
     "",
     2,
     "",
     "quantora: unrecognized option '--frobnicate'\n" + kTryHelp},
    {{"-x"}, "", 2, "", "quantora: invalid option -- 'x'\n" + kTryHelp},
    {{"-e"}, "", 2, "", "quantora: option requires an argument -- 'e'\n" + kTryHelp},
    {{"--edit"}, "", 2, "", "quantora: option '--edit' requires an argument\n" + kTryHelp},
    {{"--tsv", "--json", "H2O"},
     "",
     2,
     "",
     "quantora: --tsv and --json exclude each other\n" + kTryHelp},
    {{"-m", "--print", "H2O"},
     "",
     2,
     "",
     "quantora: --mass and --print exclude each other\n" + kTryHelp},
    {{"-e", "H2O", "NaCl"},
     "",
     2,
     "",
     "quantora: --edit takes its one FORMULA and no others\n" + kTryHelp},
    {{"-e", "H2O", "-e", "NaCl"},
     "",
     2,
     "",
     "quantora: --edit takes its one FORMULA and no others\n" + kTryHelp},
    {{"--edit=H2O", "--tsv"},
     "",
     2,
     "",
     "quantora: --edit cannot be combined with --tsv\n" + kTryHelp},
    // A formula that cannot fill the form is refused before the terminal is touched.
    {{"-e", "Ca(OH"}, "", 2, "", "quantora: Ca(OH: missing \")\" at column 6\n"},
    {{"--edit", kThirtyOneSymbols},
     "",
     2,
     "",
     "quantora: " + kThirtyOneSymbols + ": more than 30 distinct symbols at column 51\n"},
    // The form holds whole counts of elements and no charge.
    {{"-e", "Fe0.95O"},
     "",
     2,
     "",
     "quantora: Fe0.95O: the form's counts are whole numbers, not 0.95 (Fe)\n"},
    {{"-e", "[13C]H4"},
     "",
     2,
     "",
     "quantora: [13C]H4: the form's rows are elements, not nuclides such as [13C]\n"},
    {{"-e", "D2O"},
     "",
     2,
     "",
     "quantora: D2O: the form's rows are elements, not nuclides such as D\n"},
    {{"-e", "SO4^2-"}, "", 2, "", "quantora: SO4^2-: the form holds no charge (2-)\n"},
    {{"-e", "Fe3+"},
     "",
     2,
     "",
     "quantora: Fe3+: ambiguous charge at column 3: write Fe^3+ for a charge of 3+, or Fe3^+ for "
     "a count of 3 and a charge of 1+\n"},
    // A quoted formula never reaches the terminal with its control characters.
    {{"-e", "H2\x1b]2;x\x07"},
     "",
     2,
     "",
     "quantora: H2\\x1b]2;x\\x07: unexpected character U+001B at column 3\n"},
    {{"-m", "2CaSO4·H2O", "Ca(NO3)2.4H2O"}, "", 0, "290.30(1)\n236.149(5)\n", ""},
    {{"-m", "SO42-"},
     "",
     1,
     "",
     "quantora: SO42-: ambiguous charge at column 3: write SO4^2- for a charge of 2-, or SO42^- "
     "for a count of 42 and a charge of 1-\n"},
};

TEST(CommandLineTest, OutputsAndExitStatuses) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(CommandText(c.arguments));
    const RunResult run = RunQuantora(c.arguments, RunOptions().WithInput(c.input));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(CommandLineTest, HelpNamesEveryOption) {
  const RunResult run = RunQuantora({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // rfind with position 0 can match at index 0 alone, which makes this a test for a prefix.
  EXPECT_EQ(run.out.rfind("Usage: quantora [OPTION]... [FORMULA]...\n", 0), 0u) << run.out;
  for (const char* option : {"-m, --mass", "--tsv", "--json", "--print", "-e, --edit=FORMULA",
                             "--help", "--version", "Exit status"}) {
    SCOPED_TRACE(option);
    EXPECT_NE(run.out.find(option), std::string::npos);
  }
}

// Lines are read through a bounded buffer: a line too long for a formula is
// reported and skipped as a whole, also when it is longer than the buffer.
TEST(CommandLineTest, OverlongLinesFailAloneAndReadingGoesOn) {
  const std::string longest(16384, 'H');
  // The second copy of this line ends the input without a newline and must still be reported.
  const std::string tooLong(70000, 'C');
  const RunResult run = RunQuantora(
      {"-m"}, RunOptions().WithInput("H2O\n" + longest + "\n" + tooLong + "\nNaCl\n" + tooLong));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "18.0153(3)\n16514(1)\n58.4425(9)\n");
  // The quoted formula stops at 16385 bytes, one past the limit, instead of repeating all 70000.
  const std::string message =
      "quantora: " + std::string(16385, 'C') + ": formula longer than 16384 bytes\n";
  EXPECT_EQ(run.err, message + message);
}

// A line that would retitle or clear the terminal reaches neither output raw.
TEST(CommandLineTest, AHostileLineLeavesTheTerminalAsItWas) {
  // The literal is split before 2J because a hex escape takes as many hex digits as follow: \x9B2
  // would be read as one escape.
  const std::string hostile =
      "\x1b]2;owned\x07\n\x1b[2J\nH2\xC2\x9B"
      "2J\nH2O\n";
  for (const char* format : {"--tsv", "--json", "-m"}) {
    SCOPED_TRACE(format);
    const RunResult run = RunQuantora({format, "-"}, RunOptions().WithInput(hostile));
    EXPECT_EQ(run.status, 1);
    for (const std::string* output : {&run.out, &run.err}) {
      EXPECT_EQ(output->find_first_of("\x1b\x07\x7f"), std::string::npos) << *output;
      // U+009B is searched for as its two bytes, since 0xC2 alone also starts harmless characters
      // such as the middle dot.
      EXPECT_EQ(output->find("\xC2\x9B"), std::string::npos) << *output;
    }
    // Without these two checks, a program that dropped the messages altogether would pass.
    EXPECT_NE(run.err.find("quantora: \\x1b]2;owned\\x07: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("quantora: H2\\u009b2J: "), std::string::npos) << run.err;
  }
}

TEST(CommandLineTest, OptionsAndTableNamesAreQuotedEscaped) {
  const RunResult option = RunQuantora({"--fr\x1b[2J", "H2O"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(option.err, "quantora: unrecognized option '--fr\\x1b[2J'\n" + kTryHelp);
  const RunResult table = RunQuantora({"--weights=\x1b[2J", "H2O"});
  EXPECT_EQ(table.status, 2);
  // Just the start is compared, so adding a weights table does not break the test.
  EXPECT_EQ(table.err.rfind("quantora: unknown weights table '\\x1b[2J' (valid: ", 0), 0u)
      << table.err;
}

}  // namespace
}  // namespace cli_test

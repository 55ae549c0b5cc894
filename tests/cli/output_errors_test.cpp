// SPDX-License-Identifier: MIT
// Output that cannot be delivered is reported, never cut short in silence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quantora_run.h"

namespace cli_test {
namespace {

const std::vector<std::string> kEachOutput[] = {
    {"H2O"}, {"-m", "H2O"}, {"--tsv", "H2O"}, {"--json", "H2O"}, {"--version"}, {"--help"},
};

std::string Describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    text += argument + " ";
  }
  return text;
}

TEST(OutputErrorsTest, AFullDiskIsAWriteError) {
  for (const std::vector<std::string>& arguments : kEachOutput) {
    SCOPED_TRACE(Describe(arguments));
    const RunResult run = RunQuantora(arguments, RunOptions().WithOutputTo("/dev/full"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quantora: write error: No space left on device\n");
  }
}

TEST(OutputErrorsTest, AClosedPipeIsAWriteError) {
  for (const std::vector<std::string>& arguments : kEachOutput) {
    SCOPED_TRACE(Describe(arguments));
    const RunResult run = RunQuantora(arguments, RunOptions().WithClosedPipe());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "quantora: write error: Broken pipe\n");
  }
}

// A batch larger than the output buffer stops at the first failed block
// instead of reading the rest of its input.
TEST(OutputErrorsTest, ABatchStopsAtTheFirstFailedWrite) {
  std::string input;
  for (int i = 0; i < 20000; ++i) {
    input += "C6H12O6\n";
  }
  const RunResult run = RunQuantora({"--tsv"}, RunOptions().WithInput(input).WithClosedPipe());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quantora: write error: Broken pipe\n");
}

TEST(OutputErrorsTest, UnreadableInputIsAReadError) {
  const TemporaryDirectory directory;
  const RunResult run = RunQuantora({"-m"}, RunOptions().WithInputFrom(directory.path()));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quantora: read error: Is a directory\n");
}

// Without a print server the listing cannot go anywhere: the formula's
// message on standard error, nothing on standard output.
// After the first failed print the batch stops: the rest are reported, not tried.
TEST(OutputErrorsTest, PrintingWithoutAServerFails) {
  const TemporaryDirectory directory;
  const std::string socket = (directory.path() / "no-server.sock").string();
  const RunResult run = RunQuantora(
      {"--print", "H2O", "NaCl"},
      RunOptions().WithEnvironment({"CUPS_SERVER=" + socket, "HOME=" + directory.path().string()}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quantora: H2O: there was a problem printing to your printer\n"
            "quantora: NaCl: not printed, since an earlier print failed\n");
}

// --edit asks for the form: without a terminal to start it on, that is the
// usage error that --help promises (status 2), with the reason.
TEST(OutputErrorsTest, EditWithoutATerminalIsAUsageError) {
  const RunResult run = RunQuantora({"-e", "H2O"}, RunOptions().WithoutTerminal());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("quantora: Cannot open the controlling terminal: ", 0), 0u) << run.err;
}

}  // namespace
}  // namespace cli_test

// SPDX-License-Identifier: MIT
// --print through a private CUPS scheduler: the job holds the listing byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "expected_listing.h"
#include "quantora_run.h"
#include "support/shell.h"

namespace cli_test {
namespace {

namespace fs = std::filesystem;
// Runs the built program with --print against a scheduler started for each test, then compares the
// queue's output file with a listing the test builds itself. SetUp points the client at the
// scheduler's socket through environment_ and starts the harness, the tests pass that environment
// to every run, and TearDown stops the harness. A print command can return before its job is
// finished, so the tests poll the file instead of reading it once.
constexpr std::chrono::seconds kJobDeadline{20};

class PrintE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v cupsd >/dev/null 2>&1 || test -x /usr/sbin/cupsd") != 0) {
      GTEST_SKIP() << "cupsd is not installed";
    }
    chmod(directory_.path().c_str(), 0755);  // filters run unprivileged
    // The bare names PRINTER and LPDEST remove those variables from the child, as either could
    // choose another default destination.
    environment_ = {"CUPS_SERVER=" + (directory_.path() / "cups.sock").string(),
                    "HOME=" + directory_.path().string(), "PRINTER", "LPDEST"};
    ASSERT_EQ(Harness("start " + Quoted(directory_.path()) + " " + std::to_string(getpid())), 0);
  }

  // GoogleTest calls this even when SetUp skipped or failed, so the stop can run with nothing
  // started and its status is ignored.
  void TearDown() override { Harness("stop " + Quoted(directory_.path())); }

  static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  static int Harness(const std::string& arguments) {
    return std::system(("'" + std::string(QUANTORA_CUPSD_HARNESS) + "' " + arguments).c_str());
  }

  // Polls until the queue's file holds `bytes`; false after the deadline.
  bool WaitForPrinted(const std::string& bytes) const {
    const auto deadline = std::chrono::steady_clock::now() + kJobDeadline;
    // The whole file must match, so a half-written listing just keeps the loop polling.
    while (testsupport::ReadFile(directory_.path() / "out.txt") != bytes) {
      if (std::chrono::steady_clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  TemporaryDirectory directory_;
  std::vector<std::string> environment_;
};

TEST_F(PrintE2eTest, EachListingIsAJobOfItsOwn) {
  const RunResult first =
      RunQuantora({"--print", "K4[Fe(CN)6]·3H2O"}, RunOptions().WithEnvironment(environment_));
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  const Rows salt{{{"K  ", 4}, {"Fe ", 1}, {"C  ", 6}, {"N  ", 6}, {"H  ", 6}, {"O  ", 3}}};
  EXPECT_TRUE(WaitForPrinted(PrintedListing(salt, '.')))
      << testsupport::ReadFile(directory_.path() / "out.txt");

  const RunResult second =
      RunQuantora({"--print", "Xx", "H2O2"}, RunOptions().WithEnvironment(environment_));
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "quantora: Xx: unknown symbol \"Xx\" at column 1\n");
  // Equality with this listing alone means the second job's output has replaced the first, and
  // that the unknown Xx did not keep H2O2 from printing.
  EXPECT_TRUE(WaitForPrinted(PrintedListing({{{"H  ", 2}, {"O  ", 2}}}, '.')));
}

TEST_F(PrintE2eTest, ARejectingQueueIsReported) {
  ASSERT_EQ(Harness("reject " + Quoted(directory_.path())), 0);
  const RunResult run = RunQuantora({"--print", "H2O"}, RunOptions().WithEnvironment(environment_));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "quantora: H2O: there was a problem printing to your printer\n");
}

}  // namespace
}  // namespace cli_test

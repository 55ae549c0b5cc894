// SPDX-License-Identifier: MIT
// The real program, typed into in tmux, prints through a private CUPS
// scheduler that the test starts and stops itself.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "e2e_fixture.h"
#include "support/water.h"

namespace {

namespace fs = std::filesystem;

class PrintE2e : public QuantoraE2e {
 protected:
  void SetUp() override {
    QuantoraE2e::SetUp();
    if (IsSkipped())
      return;
    if (std::system("command -v cupsd >/dev/null 2>&1 || test -x /usr/sbin/cupsd") != 0)
      GTEST_SKIP() << "cupsd is not installed";
    std::string pattern = (fs::temp_directory_path() / "quantora-print-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // the scheduler's filters run unprivileged
    // The pane's tmux server inherits this environment: no destination named
    // there (an empty PRINTER names the destination "", as with lp).
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    ASSERT_EQ(Harness("start " + Quoted(dir_) + " " + std::to_string(getpid())), 0);
  }

  void TearDown() override {
    if (dir_.empty())
      return;
    Harness("stop " + Quoted(dir_));
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static std::string Quoted(const fs::path& path) { return testsupport::Quote(path.string()); }
  static int Harness(const std::string& arguments) {
    return std::system((testsupport::Quote(QUANTORA_CUPSD_HARNESS) + " " + arguments).c_str());
  }
  // The environment of a program whose default printer is the private queue.
  std::string Environment() const {
    return "CUPS_SERVER=" + Quoted(dir_ / "cups.sock") + " HOME=" + Quoted(dir_);
  }

  fs::path dir_;
};

TEST_F(PrintE2e, TypedCompositionArrivesByteForByte) {
  testsupport::PaneOptions options = OnTerminal("xterm-256color");
  options.environment = Environment();
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  pane.Keys("M-p");
  const fs::path out = dir_ / "out.txt";
  const bool arrived = testsupport::PollUntil(
      [&] { return testsupport::ReadFile(out) == testsupport::kWaterListing; });
  EXPECT_TRUE(arrived) << "printed:\n"
                       << testsupport::ReadFile(out) << "\nscreen:\n"
                       << pane.Screen();
  EXPECT_EQ(pane.Screen().find("There was a problem printing"), std::string::npos);
  // Back in txtNumber(1), its count selected: the caret after it.
  ASSERT_TRUE(WaitForCursor(pane, 5, 8)) << pane.Screen();
  ExitWithAltX(pane);
}

TEST_F(PrintE2e, RejectingQueueShowsTheMessageAndTheNextPrintArrives) {
  testsupport::PaneOptions options = OnTerminal("xterm-256color");
  options.environment = Environment();
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  ASSERT_EQ(Harness("reject " + Quoted(dir_)), 0);
  pane.Keys("M-p");
  ASSERT_TRUE(pane.WaitForScreen("There was a problem printing to your printer.")) << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone("There was a problem printing")) << pane.Screen();
  ASSERT_EQ(Harness("accept " + Quoted(dir_)), 0);
  pane.Keys("M-p");
  const fs::path out = dir_ / "out.txt";
  EXPECT_TRUE(testsupport::PollUntil([&] {
    return testsupport::ReadFile(out) == testsupport::kWaterListing;
  })) << "printed:\n"
      << testsupport::ReadFile(out) << "\nscreen:\n"
      << pane.Screen();
  ExitWithAltX(pane);
}

}  // namespace

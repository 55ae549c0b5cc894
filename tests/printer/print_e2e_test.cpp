// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "printer/cups_printer.h"
#include "report/report.h"
#include "support/shell.h"
#include "support/water.h"

namespace {

using std::chrono::steady_clock;
using testsupport::PollUntil;
using testsupport::RunCommand;
namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kPrinterTimeout{1000};
// Far above kPrinterTimeout times the waits of one job, far below "frozen".
constexpr std::chrono::seconds kPromptFailure{8};
constexpr std::chrono::seconds kJobDeadline{20};
constexpr std::int16_t kLastRow = 9;

int RunShell(const std::string& command) {
  return std::system(command.c_str());
}

std::int32_t CountLines(const std::string& text) {
  std::int32_t lines = 0;
  for (char c : text) {
    lines += c == '\n' ? 1 : 0;
  }
  return lines;
}

// The file the dynamic loader finds for libcups; empty when it finds none.
std::string LibcupsPath() {
  void* handle = dlopen(printer::CupsPrinter::kLibraryFile, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    return {};
  }
  std::string path;
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0) {
    path = map->l_name;
  }
  dlclose(handle);
  return path;
}

bool PrintWater(printer::Printer& out) {
  chem::RowTable table = testsupport::WaterRows();
  return report::PrintComposition(table, kLastRow, '.', out);
}

// Each test runs its own scheduler from one directory per test program: libcups
// reads CUPS_SERVER once per process, so the socket path must stay the same.
class PrintE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "quantora-cups-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      return;
    }
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // filters run unprivileged and must reach the queue's files
    setenv("CUPS_SERVER", (dir_ / "cups.sock").c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);  // keeps a user's lpoptions default out of the tests
    unsetenv("PRINTER");
    unsetenv("LPDEST");
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void SetUp() override {
    if (RunShell("command -v cupsd >/dev/null 2>&1 || test -x /usr/sbin/cupsd") != 0) {
      GTEST_SKIP() << "cupsd is not installed";
    }
    ASSERT_FALSE(dir_.empty()) << "no temporary directory";
    FreshScheduler();
  }

  // A scheduler with an empty queue and no job history, in the same directory.
  static void FreshScheduler() {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      fs::remove_all(entry.path());
    }
    ASSERT_EQ(Harness("start"), 0);
  }

  void TearDown() override {
    if (!dir_.empty()) {
      Harness("stop");
    }
  }

  // Started with this process as its owner, the scheduler also stops when the
  // process dies before TearDown.
  static int Harness(const std::string& action) {
    const std::string owner = action == "start" ? " " + std::to_string(getpid()) : "";
    return RunShell("'" + std::string(QUANTORA_CUPSD_HARNESS) + "' " + action + " '" +
                    dir_.string() + "'" + owner);
  }

  static pid_t SchedulerPid() {
    std::ifstream file(dir_ / "cupsd.pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
  }

  // True once no job is pending or printing and `completed` jobs have completed.
  static bool WaitForJobs(std::int32_t completed) {
    return PollUntil(
        [completed] {
          return RunCommand("lpstat -W not-completed -o 2>/dev/null").empty() &&
                 CountLines(RunCommand("lpstat -W completed -o 2>/dev/null")) == completed;
        },
        kJobDeadline);
  }

  static std::string PrintedBytes() {
    std::ifstream file(dir_ / "out.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  }

  // Prints with a failing server, expecting a prompt false.
  static void ExpectPromptFailure(printer::Printer& out) {
    const auto start = steady_clock::now();
    EXPECT_FALSE(PrintWater(out));
    EXPECT_LT(steady_clock::now() - start, kPromptFailure);
  }

  // The printer that failed prints the next listing completely.
  static void ExpectNextPrintComplete(printer::Printer& out, std::int32_t jobsCompleted = 1) {
    ASSERT_TRUE(PrintWater(out));
    ASSERT_TRUE(WaitForJobs(jobsCompleted)) << RunCommand("lpstat -W all -o");
    EXPECT_EQ(PrintedBytes(), testsupport::kWaterListing);
  }

  static inline fs::path dir_;
};

TEST_F(PrintE2eTest, ListingArrivesByteForByte) {
  printer::CupsPrinter out(kPrinterTimeout);
  ExpectNextPrintComplete(out);
  ExpectNextPrintComplete(out, 2);
}

TEST_F(PrintE2eTest, NoJobWithoutWrittenText) {
  printer::CupsPrinter out(kPrinterTimeout);
  EXPECT_TRUE(out.EndDocument());
  chem::RowTable empty;
  EXPECT_TRUE(report::PrintComposition(empty, kLastRow, '.', out));
  ExpectNextPrintComplete(out);  // the only job is this listing
}

// Each way the scheduler's side can break, then heal: the print meanwhile
// fails promptly, the next one arrives whole.
struct BreakCase {
  const char* what;
  const char* breakAction;  // of the harness
  const char* healAction;
};
constexpr BreakCase kBreakCases[] = {
    {"stopped scheduler", "stop", "start"},
    {"missing default destination", "remove", "queue"},
    {"rejecting queue", "reject", "accept"},
};

TEST_F(PrintE2eTest, BrokenSchedulerSideFailsAndRecovers) {
  for (const BreakCase& c : kBreakCases) {
    SCOPED_TRACE(c.what);
    Harness("stop");
    ASSERT_NO_FATAL_FAILURE(FreshScheduler());
    printer::CupsPrinter out(kPrinterTimeout);
    ASSERT_EQ(Harness(c.breakAction), 0);
    ExpectPromptFailure(out);
    ASSERT_EQ(Harness(c.healAction), 0);
    ExpectNextPrintComplete(out);
  }
}

TEST_F(PrintE2eTest, StuckSchedulerFailsWithinTheTimeoutAndRecovers) {
  printer::CupsPrinter out(kPrinterTimeout);
  const pid_t scheduler = SchedulerPid();
  ASSERT_GT(scheduler, 0);
  ASSERT_EQ(kill(scheduler, SIGSTOP), 0);
  ExpectPromptFailure(out);
  ASSERT_EQ(kill(scheduler, SIGCONT), 0);
  ExpectNextPrintComplete(out);
}

TEST_F(PrintE2eTest, DocumentBrokenMidwayIsAbandoned) {
  printer::CupsPrinter out(kPrinterTimeout);
  ASSERT_TRUE(out.Write("partial listing\n"));
  ASSERT_EQ(Harness("stop"), 0);
  EXPECT_FALSE(out.Write("more\n") && out.EndDocument());
  ASSERT_EQ(Harness("start"), 0);
  ASSERT_TRUE(PrintWater(out));
  ASSERT_TRUE(
      PollUntil([] { return RunCommand("lpstat -W not-completed -o").empty(); }, kJobDeadline))
      << RunCommand("lpstat -W all -o");
  EXPECT_EQ(PrintedBytes(), testsupport::kWaterListing);
}

TEST_F(PrintE2eTest, LibraryMissingAtFirstIsLoadedByALaterPrint) {
  const fs::path late = dir_ / "libcups-late.so.2";
  printer::CupsPrinter out(kPrinterTimeout, late.string());
  ExpectPromptFailure(out);
  const std::string libcups = LibcupsPath();
  ASSERT_FALSE(libcups.empty()) << dlerror();
  fs::create_symlink(libcups, late);
  ExpectNextPrintComplete(out);
}

}  // namespace

// SPDX-License-Identifier: MIT
#include <cups/cups.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <poll.h>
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
#include <vector>

#include "printer/cups_printer.h"
#include "printer/process_printer.h"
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
// The deadline of a child's print that stalls on purpose.
constexpr std::chrono::milliseconds kChildDeadline{2000};
constexpr const char* kStallVariable = "QUANTORA_STALL_DOCUMENT";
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

struct JobStatus {
  std::int32_t id;
  ipp_jstate_t state;
};

// Every job the scheduler knows, the oldest first, over a connection of its
// own (the scheduler is restarted between tests).
std::vector<JobStatus> Jobs() {
  std::vector<JobStatus> statuses;
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
  if (http == nullptr)
    return statuses;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  for (int i = 0; i < count; ++i)
    statuses.push_back({jobs[i].id, jobs[i].state});
  cupsFreeJobs(count, jobs);
  httpClose(http);
  std::sort(statuses.begin(), statuses.end(),
            [](const JobStatus& a, const JobStatus& b) { return a.id < b.id; });
  return statuses;
}

// While set, the children of a printer that loads QUANTORA_STALLING_CUPS stall
// once their job is created.
class StalledDocuments {
 public:
  StalledDocuments() { setenv(kStallVariable, "1", 1); }
  ~StalledDocuments() { End(); }
  StalledDocuments(const StalledDocuments&) = delete;
  StalledDocuments& operator=(const StalledDocuments&) = delete;
  void End() { unsetenv(kStallVariable); }
};

printer::ChildSettings StallingChildren() {
  return {kPrinterTimeout, QUANTORA_STALLING_CUPS};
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

  // The only job is one left open (pending or held, never printed); the next
  // print cancels it and then arrives whole.
  static void ExpectLeftJobCancelledByNextPrint(printer::Printer& out) {
    const std::vector<JobStatus> left = Jobs();
    ASSERT_EQ(left.size(), 1U);
    EXPECT_LT(left[0].state, IPP_JSTATE_PROCESSING);
    ASSERT_TRUE(PrintWater(out));
    ASSERT_TRUE(PollUntil(
        [] {
          const std::vector<JobStatus> jobs = Jobs();
          return jobs.size() == 2 && jobs[1].state == IPP_JSTATE_COMPLETED;
        },
        kJobDeadline))
        << RunCommand("lpstat -W all -o");
    EXPECT_EQ(Jobs()[0].state, IPP_JSTATE_CANCELED);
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

namespace {

TEST_F(PrintE2eTest, AJobLeftByAChildAtItsDeadlineIsCancelledByTheNextPrint) {
  printer::ProcessPrinter out(StallingChildren(), kChildDeadline);
  StalledDocuments stalled;
  EXPECT_FALSE(PrintWater(out));
  stalled.End();
  ExpectLeftJobCancelledByNextPrint(out);
}

// As Esc does in the form: the child is killed once it has told of its job.
TEST_F(PrintE2eTest, AJobLeftByACancelledPrintIsCancelledByTheNextPrint) {
  printer::ProcessPrinter out(StallingChildren(), std::chrono::minutes(10));
  StalledDocuments stalled;
  ASSERT_TRUE(out.Write(testsupport::kWaterListing));
  const std::unique_ptr<printer::PendingDocument> pending = out.EndDocumentLater();
  pollfd report{pending->ReadyFd(), POLLIN, 0};
  ASSERT_EQ(poll(&report, 1, static_cast<int>(kPromptFailure.count() * 1000)), 1);
  pending->Cancel();
  EXPECT_EQ(pending->Outcome(), false);
  stalled.End();
  ExpectLeftJobCancelledByNextPrint(out);
}

// A cancel that comes after the child has printed and reported, before the
// parent has read its report, finds the print done: it stays a print, and
// no job is left to cancel.
TEST_F(PrintE2eTest, ACancelAfterTheChildPrintedKeepsThePrint) {
  printer::ProcessPrinter out({kPrinterTimeout}, kPromptFailure);
  ASSERT_TRUE(out.Write(testsupport::kWaterListing));
  const std::unique_ptr<printer::PendingDocument> pending = out.EndDocumentLater();
  ASSERT_GE(pending->ReadyFd(), 0);
  // The pipe hangs up once the child has ended, every report of it unread.
  pollfd ended{pending->ReadyFd(), 0, 0};
  ASSERT_EQ(poll(&ended, 1, static_cast<int>(kPromptFailure.count() * 1000)), 1);
  ASSERT_NE(ended.revents & POLLHUP, 0);
  pending->Cancel();
  EXPECT_EQ(pending->Outcome(), true);
  ASSERT_TRUE(WaitForJobs(1)) << RunCommand("lpstat -W all -o");
  EXPECT_EQ(PrintedBytes(), testsupport::kWaterListing);
  ExpectNextPrintComplete(out, 2);
}

TEST_F(PrintE2eTest, AJobLeftByAKilledChildIsCancelledByTheNextChild) {
  StalledDocuments stalled;
  const auto killed = printer::PrintProcess::Start(testsupport::kWaterListing, StallingChildren(),
                                                   steady_clock::now() + std::chrono::hours(1));
  ASSERT_NE(killed, nullptr);
  ASSERT_TRUE(PollUntil([&] {
    killed->Poll();
    return killed->LeftJob().id != 0;
  }));
  ASSERT_EQ(kill(killed->Pid(), SIGKILL), 0);
  EXPECT_FALSE(killed->Wait());
  const printer::JobRef left = killed->LeftJob();
  EXPECT_EQ(left.destination, "quantora");
  ASSERT_EQ(Jobs().size(), 1U);
  EXPECT_EQ(Jobs()[0].id, left.id);
  stalled.End();
  const auto next = printer::PrintProcess::Start(testsupport::kWaterListing, {kPrinterTimeout},
                                                 steady_clock::now() + kPromptFailure, left);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->Wait());
  EXPECT_EQ(next->LeftJob().id, 0);
  EXPECT_EQ(Jobs()[0].state, IPP_JSTATE_CANCELED);
}

}  // namespace

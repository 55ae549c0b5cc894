// SPDX-License-Identifier: MIT
// Printing in a child process against misbehaving print servers on the
// loopback and a name server that never answers, under every encryption
// setting: the program gets its answer by the deadline and keeps nothing of
// the child.
#include "printer/process_printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "report/report.h"
#include "support/fake_print_server.h"
#include "support/shell.h"
#include "support/silent_resolver.h"
#include "support/water.h"

namespace {

namespace fs = std::filesystem;
using printer::Clock;
using testsupport::FakePrintServer;
using testsupport::ServerBehaviour;

constexpr std::chrono::milliseconds kDeadline{2500};
// Past the deadline: making and reaping the child on a loaded machine.
constexpr std::chrono::milliseconds kSlack{1000};
constexpr std::int16_t kLastRow = 9;

bool PrintWater(printer::Printer& out) {
  chem::RowTable table = testsupport::WaterRows();
  return report::PrintComposition(table, kLastRow, '.', out);
}

std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// What the descriptors of process `pid` are open on ("pipe:[123]",
// "/dev/null", "socket:[456]").
std::vector<std::string> OpenFiles(const std::string& pid) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + pid + "/fd", error))
    files.push_back(fs::read_symlink(entry.path(), error).string());
  return files;
}

// The pipes this process holds open (the print server's sockets come and go
// with its connections).
std::int32_t OpenPipes() {
  std::int32_t count = 0;
  for (const std::string& file : OpenFiles("self"))
    count += file.starts_with("pipe:") ? 1 : 0;
  return count;
}

// No child of this process is left, running or unreaped.
bool NoChildLeft() {
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// A process that is gone or a zombie (one whose parent died is reaped by
// whoever inherits it).
bool Ended(pid_t pid) {
  const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

enum class Encryption : std::int16_t { Default, RequiredByEnvironment, RequiredByClientConf };

const char* NameOf(Encryption encryption) {
  switch (encryption) {
    case Encryption::Default:
      return "default encryption";
    case Encryption::RequiredByEnvironment:
      return "CUPS_ENCRYPTION=Required";
    case Encryption::RequiredByClientConf:
      return "Encryption Required in client.conf";
  }
  return "";
}

// Each child reads the environment and HOME's client.conf afresh, so one
// server can be told per case how to misbehave.
class ProcessPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Listening());
    std::string pattern = (fs::temp_directory_path() / "quantora-child-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    fs::create_directories(home_ / ".cups");
    setenv("HOME", home_.c_str(), 1);
    setenv("CUPS_SERVER", server_.Address().c_str(), 1);
    unsetenv("CUPS_ENCRYPTION");
  }

  void TearDown() override {
    unsetenv("CUPS_ENCRYPTION");
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  void Encrypt(Encryption encryption) {
    unsetenv("CUPS_ENCRYPTION");
    fs::remove(home_ / ".cups" / "client.conf");
    if (encryption == Encryption::RequiredByEnvironment)
      setenv("CUPS_ENCRYPTION", "Required", 1);
    if (encryption == Encryption::RequiredByClientConf)
      std::ofstream(home_ / ".cups" / "client.conf") << "Encryption Required\n";
  }

  FakePrintServer server_{ServerBehaviour::Silent};
  fs::path home_;
};

constexpr ServerBehaviour kBehaviours[] = {
    ServerBehaviour::Trickle, ServerBehaviour::EndlessBody, ServerBehaviour::EndlessHeader,
    ServerBehaviour::Silent,  ServerBehaviour::Reset,
};
constexpr Encryption kEncryptions[] = {Encryption::Default, Encryption::RequiredByEnvironment,
                                       Encryption::RequiredByClientConf};

TEST_F(ProcessPrinterTest, EveryBadServerFailsByTheDeadlineAndLeavesNothing) {
  for (const Encryption encryption : kEncryptions) {
    for (const ServerBehaviour behaviour : kBehaviours) {
      SCOPED_TRACE(std::string(NameOf(encryption)) + ", " + testsupport::NameOf(behaviour));
      Encrypt(encryption);
      server_.SetBehaviour(behaviour);
      const std::int32_t pipes = OpenPipes();
      const std::int32_t connections = server_.Connections();
      printer::ProcessPrinter out({}, kDeadline);
      const auto start = Clock::now();
      EXPECT_FALSE(PrintWater(out));
      EXPECT_LT(Since(start), kDeadline + kSlack);
      EXPECT_GT(server_.Connections(), connections) << "the server was never asked";
      EXPECT_TRUE(NoChildLeft());
      EXPECT_EQ(OpenPipes(), pipes);
    }
  }
}

// A job an earlier child left is cancelled first; a server that never answers
// that cancel fails the print by the deadline and the job stays to be
// cancelled by a later print.
TEST_F(ProcessPrinterTest, ALeftJobThatABadServerNeverCancelsIsKept) {
  const printer::JobRef left{"quantora", 7};
  for (const ServerBehaviour behaviour : kBehaviours) {
    SCOPED_TRACE(testsupport::NameOf(behaviour));
    server_.SetBehaviour(behaviour);
    const std::int32_t connections = server_.Connections();
    const auto start = Clock::now();
    const auto process = printer::PrintProcess::Start("H2O\n", {}, start + kDeadline, left);
    ASSERT_NE(process, nullptr);
    EXPECT_FALSE(process->Wait());
    EXPECT_LT(Since(start), kDeadline + kSlack);
    EXPECT_GT(server_.Connections(), connections) << "the server was never asked";
    EXPECT_EQ(process->LeftJob(), left);
    EXPECT_TRUE(NoChildLeft());
  }
}

TEST_F(ProcessPrinterTest, CancelEndsAStuckPrintAtOnce) {
  Encrypt(Encryption::RequiredByEnvironment);
  printer::ProcessPrinter out({}, std::chrono::minutes(10));
  ASSERT_TRUE(out.Write("H2O\n"));
  const std::unique_ptr<printer::PendingDocument> pending = out.EndDocumentLater();
  ASSERT_GE(pending->ReadyFd(), 0);
  ASSERT_TRUE(testsupport::PollUntil([&] { return server_.Connections() > 0; }));
  EXPECT_FALSE(pending->Outcome().has_value());
  pending->Cancel();
  ASSERT_TRUE(pending->Outcome().has_value());
  EXPECT_FALSE(*pending->Outcome());
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(ProcessPrinterTest, AKilledChildIsAFailedPrint) {
  const auto process =
      printer::PrintProcess::Start("H2O\n", {}, Clock::now() + std::chrono::hours(1));
  ASSERT_NE(process, nullptr);
  ASSERT_TRUE(testsupport::PollUntil([&] { return server_.Connections() > 0; }));
  ASSERT_EQ(kill(process->Pid(), SIGKILL), 0);
  const auto start = Clock::now();
  EXPECT_FALSE(process->Wait());
  EXPECT_LT(Since(start), kSlack);
  EXPECT_TRUE(NoChildLeft());
}

// The child has /dev/null for its standard streams, a session of its own
// (so no controlling terminal) and no descriptor of the parent but its pipe.
TEST_F(ProcessPrinterTest, TheChildHoldsNothingOfTheParent) {
  int marker[2];
  ASSERT_EQ(pipe(marker), 0);  // inheritable, as a descriptor of the parent's could be
  const auto process =
      printer::PrintProcess::Start("H2O\n", {}, Clock::now() + std::chrono::hours(1));
  ASSERT_NE(process, nullptr);
  const std::string fds = "/proc/" + std::to_string(process->Pid()) + "/fd/";
  ASSERT_TRUE(testsupport::PollUntil([&] { return server_.Connections() > 0; }));
  for (int stream = 0; stream <= 2; ++stream) {
    SCOPED_TRACE(stream);
    EXPECT_EQ(fs::read_symlink(fds + std::to_string(stream)), "/dev/null");
  }
  const std::vector<std::string> childFiles = OpenFiles(std::to_string(process->Pid()));
  for (const int end : marker) {
    const std::string file = fs::read_symlink("/proc/self/fd/" + std::to_string(end)).string();
    EXPECT_EQ(std::count(childFiles.begin(), childFiles.end(), file), 0) << file;
  }
  EXPECT_EQ(getsid(process->Pid()), process->Pid());
  close(marker[0]);
  close(marker[1]);
}

// The child dies with its parent, however the parent ends.
TEST_F(ProcessPrinterTest, TheChildDiesWithAKilledParent) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t parent = fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    const auto process =
        printer::PrintProcess::Start("H2O\n", {}, Clock::now() + std::chrono::hours(1));
    const pid_t child = process ? process->Pid() : -1;
    (void)!write(report[1], &child, sizeof child);
    pause();
    _exit(0);
  }
  close(report[1]);
  pid_t child = -1;
  ASSERT_EQ(read(report[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  close(report[0]);
  ASSERT_GT(child, 0);
  ASSERT_FALSE(Ended(child));
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  EXPECT_TRUE(testsupport::PollUntil([&] { return Ended(child); }, std::chrono::seconds(2)));
}

// After the first failure a batch tries nothing more; its overall budget
// bounds a document that its own deadline would let run on.
TEST_F(ProcessPrinterTest, ABatchStopsAtItsFirstFailureAndKeepsItsDeadline) {
  server_.SetBehaviour(ServerBehaviour::Trickle);
  printer::ProcessPrinter out({}, std::chrono::minutes(10));
  out.StartBatch(kDeadline);
  const auto start = Clock::now();
  EXPECT_FALSE(PrintWater(out));
  EXPECT_LT(Since(start), kDeadline + kSlack);
  EXPECT_TRUE(out.Stopped());
  const std::int32_t connections = server_.Connections();
  EXPECT_FALSE(PrintWater(out));
  EXPECT_EQ(server_.Connections(), connections);
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(ProcessPrinterTest, AServerNameWhoseLookupNeverEndsFailsByTheDeadline) {
  static testsupport::SilentResolver resolver;
  if (!resolver.Active())
    GTEST_SKIP() << resolver.Problem();
  const std::string server = std::string(testsupport::SilentResolver::kUnansweredName) + ":631";
  setenv("CUPS_SERVER", server.c_str(), 1);
  for (const Encryption encryption : kEncryptions) {
    SCOPED_TRACE(NameOf(encryption));
    Encrypt(encryption);
    const std::int32_t queries = resolver.Queries();
    printer::ProcessPrinter out({}, kDeadline);
    const auto start = Clock::now();
    EXPECT_FALSE(PrintWater(out));
    EXPECT_LT(Since(start), kDeadline + kSlack);
    EXPECT_GE(Since(start), kDeadline - kSlack) << "the lookup was answered";
    EXPECT_GT(resolver.Queries(), queries) << "the name server was never asked";
    EXPECT_TRUE(NoChildLeft());
  }
}

}  // namespace

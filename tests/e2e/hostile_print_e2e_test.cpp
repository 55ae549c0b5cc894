// SPDX-License-Identifier: MIT
// The real program printing to misbehaving print servers on the loopback.
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include "e2e_fixture.h"
#include "support/fake_print_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::FakePrintServer;
using testsupport::ServerBehaviour;

constexpr const char* kPrintFailed = "There was a problem printing to your printer.";
// The program's deadline for a whole print is 10 s; the rest is for a loaded
// machine and the sanitizer build.
constexpr std::chrono::seconds kMessageWithin{14};

class HostilePrintE2e : public QuantoraE2e {
 protected:
  void SetUp() override {
    QuantoraE2e::SetUp();
    if (IsSkipped())
      return;
    ASSERT_TRUE(server_.Listening());
  }

  testsupport::PaneOptions Options() const {
    testsupport::PaneOptions options = OnTerminal("xterm-256color");
    options.environment = "CUPS_SERVER=" + server_.Address() + " PRINTER= LPDEST=";
    return options;
  }

  FakePrintServer server_{ServerBehaviour::Silent};
};

constexpr ServerBehaviour kBehaviours[] = {
    ServerBehaviour::Trickle, ServerBehaviour::EndlessBody, ServerBehaviour::EndlessHeader,
    ServerBehaviour::Silent,  ServerBehaviour::Reset,
};

TEST_F(HostilePrintE2e, EveryBadServerGivesTheMessageInTimeAndTheFormGoesOn) {
  for (const ServerBehaviour behaviour : kBehaviours) {
    SCOPED_TRACE(testsupport::NameOf(behaviour));
    server_.SetBehaviour(behaviour);
    QuantoraPane pane(Options());
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
    const auto start = Clock::now();
    pane.Keys("M-p");
    ASSERT_TRUE(testsupport::PollUntil(
        [&] { return pane.Screen().find(kPrintFailed) != std::string::npos; },
        kMessageWithin + std::chrono::seconds(5)))
        << pane.Screen();
    EXPECT_LT(Clock::now() - start, kMessageWithin);
    EXPECT_NE(pane.Screen().find("Printing"), std::string::npos) << pane.Screen();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitForGone(kPrintFailed)) << pane.Screen();
    // The rows are kept and the form takes keys again.
    EXPECT_NE(pane.Screen().find("18.0153(3)"), std::string::npos) << pane.Screen();
    pane.Keys("M-c");
    pane.Type("h2o2");
    pane.Keys("Tab");
    ASSERT_TRUE(pane.WaitForScreen("34.0147(6)")) << pane.Screen();
    ExitWithAltX(pane);
  }
}

struct StuckCase {
  const char* what;
  int signal;
  ServerBehaviour behaviour;
};

constexpr StuckCase kStuckCases[] = {
    {"SIGTERM, server silent", SIGTERM, ServerBehaviour::Silent},
    {"SIGHUP, server trickling", SIGHUP, ServerBehaviour::Trickle},
};

// A print that hangs on its server does not keep the program from ending.
TEST_F(HostilePrintE2e, SignalDuringAStuckPrintEndsAtOnceAndRestores) {
  for (const auto& c : kStuckCases) {
    SCOPED_TRACE(c.what);
    server_.SetBehaviour(c.behaviour);
    QuantoraPane pane(Options());
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
    const pid_t pid = pane.ProgramPid();
    ASSERT_GT(pid, 0);
    const std::int32_t connections = server_.Connections();
    pane.Keys("M-p");
    ASSERT_TRUE(testsupport::PollUntil([&] { return server_.Connections() > connections; }));
    const auto start = Clock::now();
    ASSERT_EQ(kill(pid, c.signal), 0) << std::strerror(errno);
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(4));
    EXPECT_EQ(pane.ExitStatus(), std::to_string(128 + c.signal) + "\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
  }
}

// A terminal's reply string begins with ESC P, which once read as Alt+P
// started a print: a print attempt would show the message at once here.
TEST_F(HostilePrintE2e, TerminalReplyDoesNotPrint) {
  server_.SetBehaviour(ServerBehaviour::Reset);
  QuantoraPane pane(Options());
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  const std::int32_t connections = server_.Connections();
  pane.Type("\033P1$r0m\033\\");
  pane.Type("\033P>|xterm(388)\033\\");
  pane.Type("3");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("50.0141(9)")) << pane.Screen();  // H2O3
  EXPECT_EQ(pane.Screen().find(kPrintFailed), std::string::npos) << pane.Screen();
  EXPECT_EQ(server_.Connections(), connections);
  // Alt+P itself still prints (and fails here).
  pane.Keys("M-p");
  EXPECT_TRUE(pane.WaitForScreen(kPrintFailed)) << pane.Screen();
}

}  // namespace

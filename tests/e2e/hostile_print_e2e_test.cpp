// SPDX-License-Identifier: MIT
// The real program printing to misbehaving print servers on the loopback.
#include <stdlib.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_fixture.h"
#include "support/fake_print_server.h"
#include "support/silent_resolver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::FakePrintServer;
using testsupport::ServerBehaviour;

constexpr const char* kPrintFailed = "There was a problem printing to your printer.";
constexpr const char* kPrintNotice = "Esc cancels the print.";
constexpr const char* kPrintCancelled = "The print was cancelled.";
// The program's deadline for a whole print is 10 s; the rest is for a loaded
// machine and the sanitizer build.
constexpr std::chrono::seconds kMessageWithin{12};
// The program ends at once after a signal or Alt+X; the bound leaves room
// for tmux and the sanitizer build.
constexpr std::chrono::seconds kEndsWithin{2};

// Where the print gets stuck: one of the misbehaving servers, or the lookup
// of the server's name, which never gets an answer.
enum class Stuck : std::int16_t { Trickle, EndlessBody, EndlessHeader, Silent, Reset, Lookup };
enum class Encryption : std::int16_t { Default, Environment, ClientConf };

const char* NameOf(Stuck stuck) {
  return stuck == Stuck::Lookup ? "name lookup never answered"
                                : testsupport::NameOf(static_cast<ServerBehaviour>(stuck));
}

const char* NameOf(Encryption encryption) {
  switch (encryption) {
    case Encryption::Default:
      return "default encryption";
    case Encryption::Environment:
      return "CUPS_ENCRYPTION=Required";
    case Encryption::ClientConf:
      return "Encryption Required in client.conf";
  }
  return "";
}

// The one child process of `pid` (the print), or 0.
pid_t ChildOf(pid_t pid) {
  const std::string children = testsupport::RunCommand("pgrep -P " + std::to_string(pid));
  return children.empty() ? 0 : static_cast<pid_t>(std::stol(children));
}

bool Ended(pid_t pid) {
  const std::string stat = testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// The characters of UTF-8 `text` (the screen's box drawing takes several bytes each).
std::size_t CharactersIn(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

class HostilePrintE2e : public QuantoraE2e {
 protected:
  void SetUp() override {
    QuantoraE2e::SetUp();
    if (IsSkipped())
      return;
    ASSERT_TRUE(server_.Listening());
    std::string pattern = (fs::temp_directory_path() / "quantora-e2e-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    fs::create_directories(home_ / ".cups");
  }

  void TearDown() override {
    std::error_code ignored;
    if (!home_.empty())
      fs::remove_all(home_, ignored);
  }

  // The name server that never answers, put in place on first use (it needs
  // root); a case that needs it is left out where it cannot be.
  static testsupport::SilentResolver& Resolver() {
    static testsupport::SilentResolver resolver;
    return resolver;
  }
  static bool Unavailable(Stuck stuck) {
    if (stuck != Stuck::Lookup || Resolver().Active())
      return false;
    std::printf("left out, %s: %s\n", NameOf(stuck), Resolver().Problem().c_str());
    return true;
  }

  testsupport::PaneOptions Options(Stuck stuck = Stuck::Silent,
                                   Encryption encryption = Encryption::Default) {
    std::string address = server_.Address();
    if (stuck == Stuck::Lookup) {
      address = std::string(testsupport::SilentResolver::kUnansweredName) + ":631";
    } else {
      server_.SetBehaviour(static_cast<ServerBehaviour>(stuck));
    }
    fs::remove(home_ / ".cups" / "client.conf");
    if (encryption == Encryption::ClientConf)
      std::ofstream(home_ / ".cups" / "client.conf") << "Encryption Required\n";
    testsupport::PaneOptions options = OnTerminal("xterm-256color");
    options.environment =
        "CUPS_SERVER=" + address + " PRINTER= LPDEST= HOME=" + home_.string() +
        (encryption == Encryption::Environment ? " CUPS_ENCRYPTION=Required" : " CUPS_ENCRYPTION=");
    return options;
  }

  // Starts a print of water and waits until its child runs; returns the
  // child, or 0 when the print failed before it was seen.
  static pid_t StartPrint(const QuantoraPane& pane) {
    pane.Keys("M-p");
    pid_t child = 0;
    EXPECT_TRUE(testsupport::PollUntil([&] {
      child = ChildOf(pane.ProgramPid());
      return child > 0 || pane.Screen().find(kPrintFailed) != std::string::npos;
    })) << pane.Screen();
    return child;
  }

  static void ExpectRestored(const QuantoraPane& pane) {
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
  }

  FakePrintServer server_{ServerBehaviour::Silent};
  fs::path home_;
};

struct MessageCase {
  Stuck stuck;
  Encryption encryption;
};

// Every way of getting stuck once, each encryption setting in turn.
constexpr MessageCase kMessageCases[] = {
    {Stuck::Trickle, Encryption::Default},          {Stuck::EndlessBody, Encryption::Environment},
    {Stuck::EndlessHeader, Encryption::ClientConf}, {Stuck::Silent, Encryption::Environment},
    {Stuck::Reset, Encryption::ClientConf},         {Stuck::Lookup, Encryption::Environment},
};

TEST_F(HostilePrintE2e, EveryStuckPrintGivesTheMessageInTimeAndTheFormGoesOn) {
  for (const auto& c : kMessageCases) {
    SCOPED_TRACE(std::string(NameOf(c.stuck)) + ", " + NameOf(c.encryption));
    if (Unavailable(c.stuck))
      continue;
    QuantoraPane pane(Options(c.stuck, c.encryption));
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
    EXPECT_EQ(ChildOf(pane.ProgramPid()), 0) << "the print's process is left";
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

struct SignalCase {
  int signal;
  Stuck stuck;
  Encryption encryption;
};

std::vector<SignalCase> EverySignalDuringEveryStuckPrint() {
  std::vector<SignalCase> cases;
  const Encryption encryptions[] = {Encryption::Environment, Encryption::ClientConf};
  std::size_t turn = 0;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    for (const Stuck stuck : {Stuck::Trickle, Stuck::EndlessBody, Stuck::EndlessHeader,
                              Stuck::Silent, Stuck::Reset, Stuck::Lookup}) {
      cases.push_back({signal, stuck, encryptions[turn++ % 2]});
    }
  }
  return cases;
}

// A print stuck anywhere does not keep the program from ending, and its
// process ends with the program.
TEST_F(HostilePrintE2e, SignalDuringAStuckPrintEndsAtOnceAndRestores) {
  for (const auto& c : EverySignalDuringEveryStuckPrint()) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + ", " + NameOf(c.stuck) + ", " +
                 NameOf(c.encryption));
    if (Unavailable(c.stuck))
      continue;
    QuantoraPane pane(Options(c.stuck, c.encryption));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
    const pid_t pid = pane.ProgramPid();
    ASSERT_GT(pid, 0);
    const pid_t child = StartPrint(pane);
    const auto start = Clock::now();
    ASSERT_EQ(kill(pid, c.signal), 0) << std::strerror(errno);
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_LT(Clock::now() - start, kEndsWithin);
    EXPECT_EQ(pane.ExitStatus(), std::to_string(128 + c.signal) + "\n");
    ExpectRestored(pane);
    if (child > 0) {
      EXPECT_TRUE(testsupport::PollUntil([&] { return Ended(child); }, kEndsWithin));
    }
  }
}

// After half a second the notice shows; a resize keeps it, Esc cancels the
// print at once and the form goes on.
TEST_F(HostilePrintE2e, EscCancelsAStuckPrint) {
  QuantoraPane pane(Options(Stuck::Silent, Encryption::Environment));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  const pid_t child = StartPrint(pane);
  ASSERT_TRUE(pane.WaitForScreen(kPrintNotice)) << pane.Screen();
  pane.Resize(90, 30);
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Display("#{pane_width}") == "90\n"; }));
  ASSERT_TRUE(pane.WaitForScreen(kPrintNotice)) << pane.Screen();
  const auto start = Clock::now();
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitForScreen(kPrintCancelled)) << pane.Screen();
  EXPECT_LT(Clock::now() - start, kEndsWithin);
  EXPECT_EQ(pane.Screen().find(kPrintFailed), std::string::npos) << pane.Screen();
  EXPECT_TRUE(testsupport::PollUntil([&] { return Ended(child); }, kEndsWithin));
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone(kPrintCancelled)) << pane.Screen();
  pane.Keys("M-c");
  pane.Type("h2o2");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("34.0147(6)")) << pane.Screen();
  ExitWithAltX(pane);
}

struct EndingCase {
  const char* what;
  bool afterNotice;  // the keys come once the notice shows, or at once
  std::vector<std::string> keys;
};

const EndingCase kEndingCases[] = {
    {"Alt+X", true, {"M-x"}},
    {"Alt+X before the notice", false, {"M-x"}},
    {"the control menu's Close", true, {"M-Space", "Enter"}},
    {"a click on the notice's button, then Alt+X", true, {"click", "M-x"}},
};

// The program ends at once while a print hangs, also before the notice.
TEST_F(HostilePrintE2e, AltXAndCloseEndTheProgramDuringAStuckPrint) {
  for (const auto& c : kEndingCases) {
    SCOPED_TRACE(c.what);
    QuantoraPane pane(Options(Stuck::Trickle, Encryption::ClientConf));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
    const pid_t child = StartPrint(pane);
    if (c.afterNotice) {
      ASSERT_TRUE(pane.WaitForScreen(kPrintNotice)) << pane.Screen();
    }
    const auto start = Clock::now();
    for (const std::string& key : c.keys) {
      if (key == "click") {
        const std::size_t at = pane.Screen().find("Cancel");
        ASSERT_NE(at, std::string::npos) << pane.Screen();
        const std::string screen = pane.Screen();
        const auto line = std::count(screen.begin(), screen.begin() + static_cast<long>(at), '\n');
        const std::size_t lineStart = screen.rfind('\n', at) + 1;
        const auto column =
            CharactersIn(std::string_view(screen).substr(lineStart, at - lineStart));
        pane.Click(static_cast<int>(line), static_cast<int>(column), true);
        ASSERT_TRUE(pane.WaitForScreen(kPrintCancelled)) << pane.Screen();
        pane.Keys("Enter");
        ASSERT_TRUE(pane.WaitForGone(kPrintCancelled)) << pane.Screen();
      } else {
        pane.Keys(key);
      }
    }
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_LT(Clock::now() - start, kEndsWithin + std::chrono::seconds(1));
    EXPECT_EQ(pane.ExitStatus(), "0\n");
    ExpectRestored(pane);
    EXPECT_TRUE(testsupport::PollUntil([&] { return Ended(child); }, kEndsWithin));
  }
}

TEST_F(HostilePrintE2e, AKilledPrintProcessGivesTheMessage) {
  QuantoraPane pane(Options(Stuck::Silent, Encryption::Environment));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  const pid_t child = StartPrint(pane);
  ASSERT_GT(child, 0);
  const auto start = Clock::now();
  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_TRUE(pane.WaitForScreen(kPrintFailed)) << pane.Screen();
  EXPECT_LT(Clock::now() - start, kEndsWithin);
  EXPECT_EQ(ChildOf(pane.ProgramPid()), 0);
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone(kPrintFailed)) << pane.Screen();
  ExitWithAltX(pane);
}

// A terminal's reply string begins with ESC P, which once read as Alt+P
// started a print: a print attempt would show the message at once here.
TEST_F(HostilePrintE2e, TerminalReplyDoesNotPrint) {
  QuantoraPane pane(Options(Stuck::Reset));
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

struct ReplyCase {
  const char* what;
  std::vector<std::string> pieces;  // hex bytes, each sent 100 ms after the one before
};

const ReplyCase kReplyCases[] = {
    {"OSC 52 with the C1 introducer in UTF-8", {"c2 9d 35 32 3b 63 3b 61 47 6b 3d 07"}},
    {"cursor position with the raw CSI", {"9b 32 34 3b 38 30 52"}},
    {"DCS with the raw introducer", {"90 31 24 72 30 6d 1b 5c"}},
    {"OSC 52 split after its ESC", {"1b", "5d 35 32 3b 63 3b 61 47 6b 3d 07"}},
    {"cursor position split after ESC [", {"1b 5b", "32 34 3b 38 30 52"}},
};

// Replies that once were typed (or, split, pressed Esc and wiped the symbol):
// between "h" and "2o" they leave water.
TEST_F(HostilePrintE2e, C1AndSplitRepliesAreNeverTyped) {
  QuantoraPane pane(Options(Stuck::Reset));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  for (const auto& c : kReplyCases) {
    SCOPED_TRACE(c.what);
    pane.Keys("M-c");
    pane.Type("h");
    for (const std::string& piece : c.pieces) {
      pane.Bytes(piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    pane.Type("2o");
    pane.Keys("Tab");
    ASSERT_TRUE(pane.WaitForScreen("18.0153(3)")) << pane.Screen();
  }
  ExitWithAltX(pane);
}

}  // namespace

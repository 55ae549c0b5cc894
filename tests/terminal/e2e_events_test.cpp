// SPDX-License-Identifier: MIT
// The demonstration program on the real backend, in a private tmux server.
// Every wait polls the pane with a deadline; nothing sleeps for a fixed time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "demo_pane.h"

namespace {

using testsupport::PaneOptions;
using testsupport::PollUntil;
using testsupport::Quote;
using testsupport::RunCommand;
using testsupport::TmuxAvailable;

namespace fs = std::filesystem;

class TerminalE2e : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }
};

constexpr const char* kTerminals[] = {"xterm-256color", "tmux-256color", "linux", "vt100"};

struct KeyCase {
  const char* keys;  // as tmux send-keys names them
  const char* last;  // the demo's report
  // tmux sends xterm's sequences; where a terminal description names others
  // or none, the key cannot arrive as itself.
  const char* unknownOn;
};

// Consecutive cases report different events, so each wait sees its own key.
constexpr KeyCase kKeyCases[] = {
    {"Left", "key Left shift 0", ""},
    {"Enter", "key Enter shift 0", ""},
    {"BTab", "key Tab shift 1", ""},
    {"M-x", "key Char 'x' shift 4", ""},
    {"Escape", "key Escape shift 0", ""},
    {"M-Space", "key Char ' ' shift 4", ""},
    {"Tab", "key Tab shift 0", ""},
    {"DC", "key Delete shift 0", "vt100"},
    {"S-Up", "key Up shift 1", "linux vt100"},
    {"C-Left", "key Left shift 2", "linux vt100"},
    {"M-Right", "key Right shift 4", "linux vt100"},
    {"PPage", "key PageUp shift 0", "vt100"},
    {"F5", "key F5 shift 0", "linux vt100"},
};

TEST_P(TerminalE2e, StartsWithFrameAndEchoesTypedKeys) {
  const std::string term = GetParam();
  DemoPane pane(OnTerminal(GetParam()));
  ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
  const std::string start = pane.Screen();
  EXPECT_NE(start.find("\u2554\u2550\u2550"), std::string::npos) << start;
  EXPECT_NE(start.find("\u2591\u2591"), std::string::npos) << start;
  EXPECT_NE(start.find("Size: 80x25"), std::string::npos) << start;

  pane.Type("h2o2");
  ASSERT_TRUE(pane.WaitForScreen("Typed: h2o2")) << pane.Screen();
  pane.Keys("BSpace");
  ASSERT_TRUE(pane.WaitForScreen("Last: key Backspace shift 0")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("Typed: h2o "), std::string::npos);
  for (const auto& c : kKeyCases) {
    SCOPED_TRACE(c.keys);
    pane.Keys(c.keys);
    // An unknown sequence must vanish whole: nothing reported, nothing typed.
    if (std::string(c.unknownOn).find(term) == std::string::npos) {
      EXPECT_TRUE(pane.WaitForScreen(std::string("Last: ") + c.last)) << pane.Screen();
    }
  }
  // Cursor keys in normal cursor mode arrive as keys too, whatever mode was asked for.
  pane.Type("\x1b[B");
  EXPECT_TRUE(pane.WaitForScreen("Last: key Down shift 0")) << pane.Screen();
  // Only plain keys type; this text comes right after what was typed before.
  pane.Type("\u00E9\u00B5");
  EXPECT_TRUE(pane.WaitForScreen("Typed: h2o\u00E9\u00B5 ")) << pane.Screen();
}

TEST_P(TerminalE2e, CtrlCEndsAndRestoresTheTerminal) {
  DemoPane pane(OnTerminal(GetParam()));
  ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
  pane.Keys("C-c");
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag}"), "0 1\n");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalE2e, ::testing::ValuesIn(kTerminals));

class TerminalE2eTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }
};

struct MouseCase {
  const char* term;
  const char* press;
  const char* release;
};

// Column 10, line 5 (1-based) as SGR (xterm) and as the X10 bytes 32 + value.
constexpr MouseCase kMouseCases[] = {
    {"xterm-256color", "1b 5b 3c 30 3b 31 30 3b 35 4d", "1b 5b 3c 30 3b 31 30 3b 35 6d"},
    {"tmux-256color", "1b 5b 4d 20 2a 25", "1b 5b 4d 23 2a 25"},
};

TEST_F(TerminalE2eTmux, MouseClickUnderBothEncodings) {
  for (const auto& c : kMouseCases) {
    SCOPED_TRACE(c.term);
    DemoPane pane(OnTerminal(c.term));
    ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
    pane.Bytes(c.press);
    EXPECT_TRUE(pane.WaitForScreen("Last: mouse press line 4 column 9")) << pane.Screen();
    pane.Bytes(c.release);
    EXPECT_TRUE(pane.WaitForScreen("Last: mouse release line 4 column 9")) << pane.Screen();
  }
}

TEST_F(TerminalE2eTmux, BellReachesTheTerminal) {
  DemoPane pane(OnTerminal("xterm-256color"));
  ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
  EXPECT_EQ(pane.Display("#{window_bell_flag}"), "0\n");
  pane.Keys("C-g");
  EXPECT_TRUE(PollUntil([&] { return pane.Display("#{window_bell_flag}") == "1\n"; }));
}

TEST_F(TerminalE2eTmux, ResizeBelowTheMinimumAndBackKeepsTheState) {
  DemoPane pane(OnTerminal("xterm-256color"));
  ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
  pane.Type("c6h12o6");
  ASSERT_TRUE(pane.WaitForScreen("Typed: c6h12o6")) << pane.Screen();
  pane.Resize(30, 8);
  ASSERT_TRUE(pane.WaitForScreen("Terminal too small")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("Terminal demo"), std::string::npos);
  pane.Resize(100, 30);
  ASSERT_TRUE(pane.WaitForScreen("Size: 100x30")) << pane.Screen();
  const std::string screen = pane.Screen();
  EXPECT_NE(screen.find("Typed: c6h12o6"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Terminal too small"), std::string::npos) << screen;
}

TEST_F(TerminalE2eTmux, ColorsReachTheTerminal) {
  struct Case {
    const char* term;
    const char* environment;
    const char* titleStyle;
    const char* fieldStyle;
  };
  // tmux reports the cells' styles. Title: bright white on magenta; on the
  // 8-colour console bold white on magenta; without colour reverse video.
  // The focused field (background 14): bright yellow; yellow; reverse and bold.
  // NO_COLOR asks for the colourless attributes, when it is not empty.
  constexpr Case kCases[] = {
      {"xterm-256color", "", "\033[97m\033[45m Terminal demo", "Typed: \033[103mab"},
      {"linux", "", "\033[1m\033[37m\033[45m Terminal demo", "Typed: \033[43mab"},
      {"vt100", "", "\033[7m Terminal demo", "Typed: \033[1;7mab"},
      {"xterm-256color", "NO_COLOR=1", "\033[7m Terminal demo", "Typed: \033[1;7mab"},
      {"linux", "NO_COLOR=yes", "\033[7m Terminal demo", "Typed: \033[1;7mab"},
      {"xterm-256color", "NO_COLOR=", "\033[97m\033[45m Terminal demo", "Typed: \033[103mab"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.environment);
    PaneOptions options = OnTerminal(c.term);
    options.environment = c.environment;
    DemoPane pane(options);
    ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
    pane.Type("ab");
    ASSERT_TRUE(pane.WaitForScreen("Typed: ab")) << pane.Screen();
    const std::string colored = pane.ScreenWithColors();
    const std::string firstLine = colored.substr(0, colored.find('\n'));
    EXPECT_NE(firstLine.find(c.titleStyle), std::string::npos) << Quote(firstLine);
    EXPECT_NE(colored.find(c.fieldStyle), std::string::npos) << Quote(colored);
  }
}

struct EndCase {
  const char* what;
  int signal;  // sent to the demo; 0: the demo fails by itself on '!'
  bool hideCursor;
  const char* status;
};

// A signal ends the program by that signal: the shell reports 128 + n.
const EndCase kEndCases[] = {
    {"SIGTERM", SIGTERM, false, "143\n"},
    {"SIGTERM, cursor hidden", SIGTERM, true, "143\n"},
    {"SIGHUP", SIGHUP, false, "129\n"},
    {"SIGINT", SIGINT, false, "130\n"},
    {"SIGQUIT", SIGQUIT, false, "131\n"},
    {"SIGUSR1", SIGUSR1, false, "138\n"},
    {"SIGALRM", SIGALRM, false, "142\n"},
    {"first real-time signal", SIGRTMIN, false, nullptr},
    {"SIGABRT, cursor hidden", SIGABRT, true, "134\n"},
    {"uncaught exception", 0, false, "134\n"},
};

TEST_F(TerminalE2eTmux, TerminalIsRestoredHoweverTheProgramEnds) {
  for (const auto& c : kEndCases) {
    SCOPED_TRACE(c.what);
    const std::string hide = c.hideCursor ? " --hide-cursor yes" : "";
    DemoPane pane(OnTerminal("xterm-256color", "--throw-on !" + hide));
    ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
    const std::string modes =
        "#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{keypad_cursor_flag}";
    EXPECT_EQ(pane.Display(modes), c.hideCursor ? "1 0 1 1\n" : "1 1 1 1\n");
    pane.Paste("a\x1bx");
    ASSERT_TRUE(pane.WaitForScreen("Last: paste 'a^[x'")) << pane.Screen();
    const pid_t pid = pane.ProgramPid();
    ASSERT_GT(pid, 0);
    if (c.signal != 0) {
      ASSERT_EQ(kill(pid, c.signal), 0) << std::strerror(errno);
    } else {
      pane.Type("!");
    }
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    const std::string status =
        c.status != nullptr ? c.status : std::to_string(128 + c.signal) + "\n";
    EXPECT_EQ(pane.File("status"), status);
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_EQ(pane.Display(modes), "0 1 0 0\n");
    pane.Paste("abc\n");  // bracketed only if the mode were still on
    ASSERT_TRUE(pane.WaitForFile("typed")) << pane.Screen();
    EXPECT_EQ(pane.File("typed"), "abc");
  }
}

TEST_F(TerminalE2eTmux, CtrlZSuspendsAndResumeRedraws) {
  PaneOptions options = OnTerminal("xterm-256color");
  options.jobControl = true;
  DemoPane pane(options);
  ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
  pane.Type("abc");
  ASSERT_TRUE(pane.WaitForScreen("Typed: abc")) << pane.Screen();
  pane.Keys("C-z");
  ASSERT_TRUE(pane.WaitForFile("stopped")) << pane.Screen();
  EXPECT_EQ(pane.File("stopped"), pane.File("before"));
  ASSERT_TRUE(pane.WaitForScreen("Last: redraw")) << pane.Screen();
  EXPECT_NE(pane.Screen().find("Typed: abc"), std::string::npos);
  pane.Paste("de");  // the mode is on again after the resume
  ASSERT_TRUE(pane.WaitForScreen("Last: paste 'de'")) << pane.Screen();
  pane.Keys("C-c");
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("after"), pane.File("before"));
}

TEST_F(TerminalE2eTmux, UnusableTerminalTypeIsReportedAndChangesNothing) {
  struct Case {
    const char* term;
    const char* message;
  };
  constexpr Case kCases[] = {
      {"no-such-terminal", "Unknown terminal type \"no-such-terminal\""},
      {"", "TERM is not set"},
      {"dumb", "The terminal type \"dumb\" cannot move the cursor"},
      // A name that would clear the screen is quoted escaped.
      {"\"$(printf 'no\\033[2Jsuch')\"", "Unknown terminal type \"no\\x1b[2Jsuch\""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.term);
    DemoPane pane(OnTerminal(c.term));
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.File("status"), "1\n");
    EXPECT_NE(pane.Screen().find(c.message), std::string::npos) << pane.Screen();
    EXPECT_EQ(pane.File("after"), pane.File("before"));
  }
}

// LINES and COLUMNS that disagree with the terminal neither fail the start
// nor hide the size the terminal really has, before and after a resize.
TEST_F(TerminalE2eTmux, TheTerminalsOwnSizeWinsOverLinesAndColumns) {
  constexpr const char* kSettings[] = {"LINES=43 COLUMNS=132", "LINES=10 COLUMNS=20",
                                       "LINES=99999 COLUMNS=99999", "LINES=abc"};
  for (const char* setting : kSettings) {
    SCOPED_TRACE(setting);
    PaneOptions options = OnTerminal("xterm-256color");
    options.environment = setting;
    DemoPane pane(options);
    ASSERT_TRUE(pane.WaitForScreen("Size: 80x25")) << pane.Screen();
    pane.Resize(100, 30);
    EXPECT_TRUE(pane.WaitForScreen("Size: 100x30")) << pane.Screen();
  }
}

TEST(TerminalDemoStart, WithoutControllingTerminalOpenFails) {
  if (std::system("command -v setsid >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no setsid";
  const std::string output = RunCommand("setsid -w env TERM=xterm-256color " +
                                        Quote(TERMINAL_DEMO_PATH) + " </dev/null 2>&1; echo $?");
  EXPECT_NE(output.find("Cannot open the controlling terminal"), std::string::npos) << output;
  EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), "1\n") << output;
}

// Under nohup the hang-up signal is ignored: when the terminal goes away the
// program must still end instead of spinning on failed reads.
TEST(TerminalDemoStart, EndsWhenTheTerminalIsGoneAndHangUpIsIgnored) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0) << std::strerror(errno);
  if (child == 0) {
    std::signal(SIGHUP, SIG_IGN);
    setenv("TERM", "xterm-256color", 1);
    execl(TERMINAL_DEMO_PATH, TERMINAL_DEMO_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::string seen;
  bool closedEarly = false;
  const bool started = PollUntil([&] {
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0)
      seen.append(buffer, static_cast<std::size_t>(n));
    closedEarly = n == 0 || (n < 0 && errno != EAGAIN);
    return seen.find("Terminal demo") != std::string::npos || closedEarly;
  });
  EXPECT_TRUE(started && !closedEarly) << seen;
  close(master);
  int status = 0;
  const bool ended = PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; });
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(ended) << "still running after the terminal closed";
}

TEST_F(TerminalE2eTmux, CtrlZDoesNotStopWhereStoppingIsIgnored) {
  PaneOptions options = OnTerminal("xterm-256color");
  options.jobControl = true;
  options.ignoreStop = true;
  DemoPane pane(options);
  ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
  pane.Type("abc");
  ASSERT_TRUE(pane.WaitForScreen("Typed: abc")) << pane.Screen();
  pane.Keys("C-z");
  pane.Type("d");
  ASSERT_TRUE(pane.WaitForScreen("Typed: abcd")) << pane.Screen();
  EXPECT_FALSE(fs::exists(pane.Dir() / "stopped"));
  EXPECT_EQ(pane.Screen().find("Last: redraw"), std::string::npos);
}

// Without a UTF-8 locale the frame comes out through the terminal's alternate
// character set: tmux keeps such cells as their vt100 letters (l, q, k: the
// single-line corners and line; a: the checker board), not as ASCII stand-ins.
TEST_F(TerminalE2eTmux, LineDrawingWithoutUtf8) {
  for (const char* term : {"vt100", "linux", "xterm-256color"}) {
    SCOPED_TRACE(term);
    PaneOptions options = OnTerminal(term);
    options.locale = "C";
    DemoPane pane(options);
    ASSERT_TRUE(pane.WaitForScreen("Terminal demo")) << pane.Screen();
    const std::string screen = pane.Screen();
    EXPECT_NE(screen.find("\nlqqqq"), std::string::npos) << screen;
    EXPECT_NE(screen.find("qqk"), std::string::npos) << screen;
    EXPECT_NE(screen.find("aaaa"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("+--"), std::string::npos) << screen;
  }
}

}  // namespace

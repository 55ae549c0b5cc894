// SPDX-License-Identifier: MIT
// How the program meets its terminal: signals, suspend and resume, resizes.
#include <sys/types.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "e2e_fixture.h"

namespace {

using TerminalE2e = QuantoraE2e;

struct SignalCase {
  const char* name;
  int signal;
};
const SignalCase kSignalCases[] = {
    {"SIGTERM", SIGTERM},     {"SIGHUP", SIGHUP},   {"SIGINT", SIGINT},     {"SIGQUIT", SIGQUIT},
    {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},   {"SIGXCPU", SIGXCPU},
    {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF}, {"SIGRTMIN", SIGRTMIN},
};

// Each signal restores the terminal and then ends the program by itself, so
// the shell reports 128 + n.
TEST_F(TerminalE2e, TerminationSignalsRestoreTheTerminal) {
  for (const auto& c : kSignalCases) {
    SCOPED_TRACE(c.name);
    QuantoraPane pane(OnTerminal("xterm-256color"));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    EXPECT_EQ(pane.Display("#{alternate_on} #{mouse_any_flag}"), "1 1\n");
    const pid_t pid = pane.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, c.signal), 0) << std::strerror(errno);
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), std::to_string(128 + c.signal) + "\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
  }
}

// A closed pipe is no reason to end: the program goes on.
TEST_F(TerminalE2e, SigpipeIsIgnored) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  const pid_t pid = pane.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGPIPE), 0) << std::strerror(errno);
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  ExitWithAltX(pane);
}

// With curses waiting for the rest of an escape sequence (a long ESCDELAY),
// a signal still ends the program at once.
TEST_F(TerminalE2e, SignalDuringAnEscapeSequenceEndsAtOnce) {
  testsupport::PaneOptions options = OnTerminal("xterm-256color");
  options.environment = "ESCDELAY=60000";
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  const pid_t pid = pane.ProgramPid();
  ASSERT_GT(pid, 0);
  // The beginning of a modified cursor key, whose rest never comes.
  pane.Type("\033[1;");
  ASSERT_EQ(kill(pid, SIGTERM), 0) << std::strerror(errno);
  ASSERT_TRUE(
      testsupport::PollUntil([&] { return !pane.ExitStatus().empty(); }, std::chrono::seconds(10)))
      << pane.Screen();
  EXPECT_EQ(pane.ExitStatus(), "143\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
}

// The interrupt key arrives as a key under the raw terminal: the bell, and
// the half-typed count is still there to be stored.
TEST_F(TerminalE2e, CtrlCRingsTheBellAndTheProgramGoesOn) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  pane.Type("3");
  ASSERT_TRUE(pane.WaitForScreen("  O    3")) << pane.Screen();
  const std::string before = pane.SettledScreen();
  ASSERT_EQ(pane.Display("#{window_bell_flag}"), "0\n");

  pane.Keys("C-c");
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Display("#{window_bell_flag}") == "1\n"; }))
      << pane.Screen();
  EXPECT_EQ(pane.SettledScreen(), before);
  EXPECT_EQ(pane.ExitStatus(), "");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("50.0141(9)")) << pane.Screen();  // H2O3
  ExitWithAltX(pane);
}

TEST_F(TerminalE2e, CtrlZThenFgRedrawsTheWholeScreen) {
  testsupport::PaneOptions options = OnTerminal("xterm-256color");
  options.jobControl = true;
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Type("h2o2");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("34.0147(6)")) << pane.Screen();
  const std::string before = pane.SettledScreen();

  pane.Keys("C-z");
  ASSERT_TRUE(pane.WaitForFile("stopped")) << pane.Screen();
  EXPECT_EQ(pane.File("stopped"), pane.File("before"));
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag}"), "0 1\n");
  // The shell owns the terminal now: one line of input lets it run fg.
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Screen() == before; })) << pane.Screen();
  EXPECT_EQ(pane.Display("#{alternate_on}"), "1\n");
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(2), 2));
  pane.Type("c");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("46.026(1)")) << pane.Screen();  // H2O2C
  ExitWithAltX(pane);
}

// Completed system calls in strace's log: "PID name(arguments) = result".
int CompletedCalls(const std::string& log) {
  int calls = 0;
  std::size_t at = 0;
  while ((at = log.find(") = ", at)) != std::string::npos) {
    ++calls;
    ++at;
  }
  return calls;
}

// With nothing to do the program sleeps in one wait: strace, watching it for
// three seconds, sees no system call at all (a loop waking every 100 ms would
// show some thirty). Then a key still wakes it.
TEST_F(TerminalE2e, IdleProgramMakesNoSystemCall) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "strace is not installed";
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.SettledScreen();
  const pid_t pid = pane.ProgramPid();
  ASSERT_GT(pid, 0);
  const std::string log = testsupport::RunCommand("timeout -s INT 3 strace -f -p " +
                                                  std::to_string(pid) + " -o /dev/stdout 2>&1");
  ASSERT_NE(log.find("attached"), std::string::npos) << log;
  EXPECT_EQ(CompletedCalls(log), 0) << log;
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  ExitWithAltX(pane);
}

// On the Linux console curses asks the console mouse library, whose own
// allocations the sanitizer build must not report as the program's leaks.
TEST_F(TerminalE2e, LinuxConsoleWithItsMouseLibraryEndsCleanly) {
  testsupport::PaneOptions options = OnTerminal("linux");
  options.environment = "NCURSES_GPM_TERMS=linux";
  QuantoraPane pane(options);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  ExitWithAltX(pane);
}

// A formula typed half before and half after each resize keeps every row.
TEST_F(TerminalE2e, ResizeInTheMiddleOfTypingKeepsEveryRow) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Type("c6h1");
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(1), 8)) << pane.Screen();
  pane.Resize(100, 30);
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Display("#{pane_width}") == "100\n"; }));
  pane.Type("2o");
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(2), 3)) << pane.Screen();
  pane.Resize(80, 25);
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Display("#{pane_width}") == "80\n"; }));
  pane.Type("6");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("180.158(6)")) << pane.Screen();
  const std::string screen = pane.SettledScreen();
  EXPECT_EQ(FormLine(pane, RowLine25(0)), ResultLine("C", "6", "40.002(4)", "12.011(1)")) << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(1)), ResultLine("H", "12", "6.7137(5)", "1.00794(7)"))
      << screen;
  EXPECT_EQ(FormLine(pane, RowLine25(2)), ResultLine("O", "6", "53.285(2)", "15.9994(3)"))
      << screen;
  ExitWithAltX(pane);
}

TEST_F(TerminalE2e, TooSmallShowsTheNoticeAndBackLosesNothing) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  ASSERT_NO_FATAL_FAILURE(EnterWater(pane));
  pane.Type("3");  // half typed: the count of O is not stored yet
  ASSERT_TRUE(pane.WaitForScreen("  O    3")) << pane.Screen();
  const std::string before = pane.SettledScreen();

  pane.Resize(60, 20);
  ASSERT_TRUE(pane.WaitForScreen("needs a terminal of at least 80 x 24")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("Molar Mass"), std::string::npos) << pane.Screen();
  pane.Type("xyz");  // ignored while the notice is shown
  pane.Resize(80, 23);
  ASSERT_TRUE(pane.WaitForScreen("80 x 23")) << pane.Screen();

  pane.Resize(80, 25);
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Screen() == before; })) << pane.Screen();
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("50.0141(9)")) << pane.Screen();  // H2O3
  ExitWithAltX(pane);
}

// The lines of the screen trimmed and joined by blanks: a notice as one text,
// wherever its words were wrapped.
std::string Joined(const std::string& screen) {
  std::string text;
  std::size_t start = 0;
  while (start < screen.size()) {
    std::size_t end = screen.find('\n', start);
    if (end == std::string::npos)
      end = screen.size();
    const std::string line = screen.substr(start, end - start);
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos)
      text +=
          (text.empty() ? "" : " ") + line.substr(first, line.find_last_not_of(' ') - first + 1);
    start = end + 1;
  }
  return text;
}

bool WaitForNotice(const QuantoraPane& pane, const std::string& text) {
  return pane.WaitFor([&] { return Joined(pane.Screen()).find(text) != std::string::npos; });
}

// 30 rows on a terminal shrunk below 43 lines: the notice names the keys that
// still answer; Alt+L brings the 10 rows with what was typed.
TEST_F(TerminalE2e, ShrunkBelowThirtyRowsAltLBringsTenRows) {
  QuantoraPane pane(OnTerminal("xterm-256color", 80, 43));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Type("na");
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitForScreen("22.989768(6)")) << pane.Screen();
  pane.Resize(80, 30);
  ASSERT_TRUE(
      WaitForNotice(pane, "this one is 80 x 30. 13 lines missing. Alt+L: 10 rows. Alt+X: exit."))
      << pane.Screen();
  pane.Keys("M-l");
  ASSERT_TRUE(pane.WaitForLine(RowLine25(0), ResultLine("Na", "1", "100", "22.989768(6)")))
      << pane.Screen();
  EXPECT_NE(pane.Screen().find("More"), std::string::npos) << pane.Screen();
  ASSERT_TRUE(WaitForCursor(pane, RowLine25(0), 8));
  ExitWithAltX(pane);
}

TEST_F(TerminalE2e, ShrunkBelowThirtyRowsExitAndCloseStillEnd) {
  struct Case {
    const char* name;
    const char* keys;
    const char* then;  // a second key once the control menu shows, or nothing
  };
  constexpr Case kCases[] = {{"Alt+X", "M-x", nullptr}, {"Close", "M-Space", "Enter"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuantoraPane pane(OnTerminal("xterm-256color", 80, 43));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    pane.Resize(80, 20);
    ASSERT_TRUE(WaitForNotice(pane, "23 lines missing. Alt+X: exit.")) << pane.Screen();
    EXPECT_EQ(pane.Screen().find("Alt+L"), std::string::npos) << pane.Screen();
    pane.Keys(c.keys);
    if (c.then != nullptr) {
      ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
      pane.Keys(c.then);
    }
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), "0\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag}"), "0 1\n");
  }
}

// A box open when the terminal shrinks: Alt+X and the control menu's Close
// on the notice end the program all the same.
TEST_F(TerminalE2e, TheNoticeEndsTheProgramWithABoxOpen) {
  struct Case {
    const char* name;
    const char* typed;    // opens the box, with Alt+A when empty
    const char* boxText;  // shows that the box is open
    const char* keys;
    const char* then;  // a second key once the control menu shows, or nothing
  };
  constexpr Case kCases[] = {
      {"About, Alt+X", "", "Quantora 1.0", "M-x", nullptr},
      {"Number Entry, Close", "c2147483648", "Number Entry", "M-Space", "Enter"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QuantoraPane pane(OnTerminal("xterm-256color", 80, 25));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    if (*c.typed == '\0') {
      pane.Keys("M-a");
    } else {
      pane.Type(c.typed);
      pane.Keys("Tab");
    }
    ASSERT_TRUE(pane.WaitForScreen(c.boxText)) << pane.Screen();
    pane.Resize(80, 20);
    ASSERT_TRUE(WaitForNotice(pane, "4 lines missing. Alt+X: exit.")) << pane.Screen();
    pane.Keys(c.keys);
    if (c.then != nullptr) {
      ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
      pane.Keys(c.then);
    }
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), "0\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
  }
}

TEST_F(TerminalE2e, TheRemovedMoreButtonComesBackWhenTheTerminalGrows) {
  QuantoraPane pane(OnTerminal("xterm-256color", 80, 42));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Keys("M-m");
  ASSERT_TRUE(pane.WaitForScreen("More Button")) << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForGone("More")) << pane.Screen();
  pane.Resize(80, 43);
  ASSERT_TRUE(pane.WaitForScreen("More")) << pane.Screen();
  pane.Keys("M-m");
  ASSERT_TRUE(pane.WaitForScreen("Less")) << pane.Screen();
  EXPECT_EQ(testsupport::Find(pane.SettledScreen(), "Molar Mass:").line, 40) << pane.Screen();
  ExitWithAltX(pane);
}

// 30 rows need 43 lines: a terminal of 42 starts with 10 rows, one of 43 or
// 44 with 30, and 30 rows shrunk to 42 lines give the notice asking for 43.
TEST_F(TerminalE2e, ThirtyRowsNeedFortyThreeLines) {
  struct Case {
    int lines;
    const char* button;  // caption of the More button at start
  };
  constexpr Case kCases[] = {{42, "More"}, {43, "Less"}, {44, "Less"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    QuantoraPane pane(OnTerminal("xterm-256color", 80, c.lines));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    const std::string screen = pane.SettledScreen();
    EXPECT_NE(screen.find(c.button), std::string::npos) << screen;
    EXPECT_EQ(testsupport::Find(screen, "Molar Mass:").line, c.lines == 42 ? 23 : 40) << screen;
    ExitWithAltX(pane);
  }
  QuantoraPane pane(OnTerminal("xterm-256color", 80, 44));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.Resize(80, 43);
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Screen().find("Less") != std::string::npos; }));
  pane.Resize(80, 42);
  ASSERT_TRUE(WaitForNotice(pane, "at least 80 x 43; this one is 80 x 42. 1 line missing."))
      << pane.Screen();
  pane.Resize(80, 43);
  ASSERT_TRUE(pane.WaitForScreen("Less")) << pane.Screen();
  ExitWithAltX(pane);
}

// Columns are missing, not lines: 30 rows behind the notice, no "More Button"
// message, and the form as soon as the terminal is wide enough.
TEST_F(TerminalE2e, ANarrowTallTerminalGetsThirtyRowsOnceWidened) {
  QuantoraPane pane(OnTerminal("xterm-256color", 79, 50));
  ASSERT_TRUE(WaitForNotice(pane, "at least 80 x 43; this one is 79 x 50. 1 column missing."))
      << pane.Screen();
  pane.Resize(80, 50);
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  const std::string screen = pane.SettledScreen();
  EXPECT_EQ(screen.find("More Button"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Less"), std::string::npos) << screen;
  EXPECT_EQ(testsupport::Find(screen, "Molar Mass:").line, 40) << screen;
  ASSERT_TRUE(WaitForCursor(pane, 3, 2));
  ExitWithAltX(pane);
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "terminal/terminal_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <string>

namespace term {
namespace {

// A pseudo-terminal: the guard works on `terminal`, the test reads what was
// written to it from `controller`.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    if (openpty(&controller, &terminal, nullptr, nullptr, nullptr) != 0) {
      // Both descriptors stay -1 on failure, which the tests catch with their check on `terminal`
      // and the destructor skips.
      controller = terminal = -1;
      return;
    }
    // Without O_NONBLOCK the last read in ReadAvailable would wait forever, since the terminal
    // side stays open and no end of file comes.
    fcntl(controller, F_SETFL, fcntl(controller, F_GETFL) | O_NONBLOCK);
  }
  ~PseudoTerminal() {
    if (terminal >= 0)
      close(terminal);
    if (controller >= 0)
      close(controller);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Drains what is pending and stops at the first read that returns 0 or -1, so a second call
  // returns only what was written in between.
  std::string ReadAvailable() const {
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(controller, buffer, sizeof buffer)) > 0)
      text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  termios Modes() const {
    termios modes{};
    tcgetattr(terminal, &modes);
    return modes;
  }

  int controller = -1;
  int terminal = -1;
};

// Compares the fields one by one, as a memcmp of whole structs would also compare any padding.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void MakeRaw(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  cfmakeraw(&modes);
  tcsetattr(fd, TCSANOW, &modes);
}

// A null new action makes sigaction report the current handler without changing it.
sighandler_t Disposition(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

TEST(TerminalGuard, NeedsATerminal) {
  const int notATerminal = open("/dev/null", O_RDWR);
  ASSERT_GE(notATerminal, 0);
  TerminalGuard guard(notATerminal);
  EXPECT_FALSE(guard.Active());
  close(notATerminal);
}

TEST(TerminalGuard, OnlyOneAtATime) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  {
    TerminalGuard first(pty.terminal);
    ASSERT_TRUE(first.Active());
    // Asks for the same terminal while `first` is still alive; once both have left the scope,
    // `after` must succeed.
    TerminalGuard second(pty.terminal);
    EXPECT_FALSE(second.Active());
  }
  TerminalGuard after(pty.terminal);
  EXPECT_TRUE(after.Active());
}

TEST(TerminalGuard, TerminationSignalsRaiseTheFlagWhereStillDefault) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  // Sets both starting dispositions explicitly, because ignored signals are inherited from
  // whatever launched the test.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
  {
    TerminalGuard guard(pty.terminal);
    ASSERT_TRUE(guard.Active());
    EXPECT_EQ(Disposition(SIGINT), SIG_IGN) << "an ignored signal stays ignored";
    EXPECT_NE(Disposition(SIGTERM), SIG_DFL);
    EXPECT_FALSE(TerminalGuard::QuitRequested());
    // raise returns only after the handler has run in this thread, so the flag can be checked at
    // once.
    raise(SIGTERM);
    EXPECT_TRUE(TerminalGuard::QuitRequested());
  }
  EXPECT_EQ(Disposition(SIGTERM), SIG_DFL) << "the guard puts back what it changed";
  EXPECT_EQ(Disposition(SIGINT), SIG_IGN);
  std::signal(SIGINT, SIG_DFL);
}

TEST(TerminalGuard, EmergencyRestoreSendsTheSequenceAndTheSavedModes) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  const termios before = pty.Modes();
  TerminalGuard guard(pty.terminal);
  ASSERT_TRUE(guard.Active());
  MakeRaw(pty.terminal);
  // Proves the modes really changed; otherwise the later comparison with `before` could pass with
  // nothing restored.
  ASSERT_FALSE(SameModes(pty.Modes(), before));
  TerminalGuard::EmergencyRestore();
  EXPECT_EQ(pty.ReadAvailable(), "") << "nothing before it is armed";

  guard.ArmEmergencyRestore("\033[?1049l\033[?25h");
  TerminalGuard::EmergencyRestore();
  EXPECT_TRUE(SameModes(pty.Modes(), before));
  EXPECT_EQ(pty.ReadAvailable(), "\033[?1049l\033[?25h");
  TerminalGuard::EmergencyRestore();
  EXPECT_EQ(pty.ReadAvailable(), "") << "restores once";
}

// How a child process that armed a guard on the pty ends.
struct FatalCase {
  const char* what;
  void (*fail)();
  int signal;
};

// std::terminate is expected to end in SIGABRT because the default terminate handler calls abort.
const FatalCase kFatalCases[] = {
    {"SIGABRT", [] { raise(SIGABRT); }, SIGABRT},
    {"SIGFPE", [] { raise(SIGFPE); }, SIGFPE},
    {"std::terminate", [] { std::terminate(); }, SIGABRT},
};

TEST(TerminalGuard, FatalEndsRestoreTheTerminalThenDieByTheSignal) {
  for (const auto& c : kFatalCases) {
    SCOPED_TRACE(c.what);
    PseudoTerminal pty;
    ASSERT_GE(pty.terminal, 0);
    const termios before = pty.Modes();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child inherits its dispositions through fork; starting from the default lets the
      // signal kill it, as WIFSIGNALED demands.
      std::signal(c.signal, SIG_DFL);
      TerminalGuard guard(pty.terminal);
      guard.ArmEmergencyRestore("left");
      MakeRaw(pty.terminal);
      c.fail();
      // Reached only if fail() returns. Exit status 0 then fails the WIFSIGNALED check, and _exit
      // keeps the child from running the parent's remaining tests.
      _exit(0);
    }
    int status = 0;
    // Waiting comes before reading: the controller does not block, so an earlier read could find
    // nothing yet.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_NE(pty.ReadAvailable().find("left"), std::string::npos);
    // The parent's own open `terminal` descriptor keeps the pty alive after the child dies, so its
    // modes can still be queried.
    EXPECT_TRUE(SameModes(pty.Modes(), before));
  }
}

}  // namespace
}  // namespace term

// SPDX-License-Identifier: MIT
#include "terminal/terminal_guard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace term {
namespace {

// Signals whose default action ends the process without reporting a fault.
// The real-time signals, numbered at run time, join them.
constexpr std::array kTerminationSignals = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2,
    SIGALRM,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr std::array kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
constexpr std::size_t kMaxSequence = 512;
// Signal numbers index the table directly, so slot 0 stays unused.
constexpr std::size_t kSignalSlots = 65;  // 1..64, Linux's NSIG - 1

static_assert(std::atomic<int>::is_always_lock_free, "the handlers need lock-free atomics");

// Shared with the signal handlers, hence file-level. Written only while no
// handler is armed; the handlers only read it.
struct EmergencyState {
  int fd = -1;
  termios savedModes{};
  std::array<char, kMaxSequence> sequence{};
  std::size_t sequenceLength = 0;
  std::terminate_handler previousTerminate = nullptr;
  int wakeRead = -1;
  int wakeWrite = -1;
  struct sigaction previousResize {};
  // Which dispositions this guard replaced, to put back the same set.
  std::array<bool, kSignalSlots> owned{};
};

EmergencyState state;
std::atomic<int> guardExists{0};
// 1 from the end of ArmEmergencyRestore until the first restore or the guard's destructor.
std::atomic<int> armedForFatal{0};
std::atomic<int> quitSignal{0};

// Runs inside signal handlers, so errno is put back for the code that was interrupted.
void Wake() {
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe makes this fail, which loses nothing: the read end is readable already.
  [[maybe_unused]] const ssize_t written = write(state.wakeWrite, &byte, 1);
  errno = savedErrno;
}

void OnTermination(int signal) {
  int none = 0;
  // Succeeds only while the value is 0, so a SIGINT that follows a SIGTERM leaves SIGTERM
  // recorded.
  quitSignal.compare_exchange_strong(none, signal);
  Wake();
}

void OnResize(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = state.previousResize;
  // The flag tells which of the two handler members is valid, so it is tested before either is
  // used.
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
    previous.sa_handler(signal);
  }
  // Comes last, so that the previous handler has done its work when the input loop wakes.
  Wake();
}

void OnFatal(int signal) {
  TerminalGuard::EmergencyRestore();
  // SA_RESETHAND has put back the default action; SA_NODEFER lets it act now.
  raise(signal);
}

[[noreturn]] void OnTerminate() {
  TerminalGuard::EmergencyRestore();
  if (state.previousTerminate != nullptr)
    state.previousTerminate();
  // Reached when there is no previous handler or it returns. If OnFatal then catches the SIGABRT,
  // its EmergencyRestore finds the flag cleared and does nothing.
  std::abort();
}

// A failed query counts as "not default", so that signal is left alone.
bool IsDefault(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_DFL;
}

void InstallIfDefault(int signal, void (*handler)(int), int flags) {
  // The range check keeps the index within `owned`; 64 is the last signal that fits.
  if (signal <= 0 || static_cast<std::size_t>(signal) >= kSignalSlots || !IsDefault(signal))
    return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  // Holds back the other blockable signals, so that handlers installed here do not interrupt one
  // another within a thread.
  sigfillset(&action.sa_mask);
  state.owned[static_cast<std::size_t>(signal)] = sigaction(signal, &action, nullptr) == 0;
}

// Also serves as the undo of InstallIfDefault, which replaces nothing but SIG_DFL.
void SetDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

bool OpenWakePipe() {
  int ends[2] = {-1, -1};
  // Non-blocking, so that a handler never hangs on a full pipe and DrainWakeUps stops at an empty
  // one; close-on-exec keeps both ends out of programs started later.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    return false;
  state.wakeRead = ends[0];
  state.wakeWrite = ends[1];
  return true;
}

}  // namespace

TerminalGuard::TerminalGuard(int fd) {
  // guardExists is tested first: a second guard must not overwrite the modes saved by the first.
  // The pipe comes last, so a failure leaves nothing to close.
  if (guardExists || tcgetattr(fd, &state.savedModes) != 0 || !OpenWakePipe())
    return;
  guardExists = 1;
  active_ = true;
  state.fd = fd;
  state.sequenceLength = 0;
  // Cleared before the handlers go in; clearing it later could lose a signal that has just
  // arrived.
  quitSignal = 0;
  // SA_RESTART is left out so that a blocking call returns and the flag is seen.
  for (const int signal : kTerminationSignals)
    InstallIfDefault(signal, OnTermination, 0);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    InstallIfDefault(signal, OnTermination, 0);
  // Nothing the program writes to is a pipe it must stop on; a print server
  // that goes away makes the write fail instead.
  InstallIfDefault(SIGPIPE, SIG_IGN, 0);
}

TerminalGuard::~TerminalGuard() {
  if (!active_)
    return;
  armedForFatal = 0;
  if (resizeChained_)
    sigaction(SIGWINCH, &state.previousResize, nullptr);
  for (std::size_t signal = 1; signal < kSignalSlots; ++signal) {
    if (state.owned[signal])
      SetDefault(static_cast<int>(signal));
  }
  if (armed_)
    std::set_terminate(previousTerminate_);
  // The pipe closes only after the dispositions are back, since a handler still installed would
  // write to a closed or reused descriptor.
  close(state.wakeRead);
  close(state.wakeWrite);
  state = EmergencyState{};
  guardExists = 0;
}

void TerminalGuard::ArmEmergencyRestore(std::string_view leaveSequence) {
  if (!active_ || armed_)
    return;
  state.sequenceLength = std::min(leaveSequence.size(), kMaxSequence);
  // Copied because a fault may come after the caller's buffer is gone. The copy is complete before
  // a handler that reads it is installed.
  std::memcpy(state.sequence.data(), leaveSequence.data(), state.sequenceLength);
  for (const int signal : kFatalSignals)
    InstallIfDefault(signal, OnFatal, SA_RESETHAND | SA_NODEFER);
  previousTerminate_ = std::set_terminate(OnTerminate);
  state.previousTerminate = previousTerminate_;
  // Until this is set, EmergencyRestore returns at once, so it follows the sequence and its
  // length.
  armedForFatal = 1;
  armed_ = true;
}

void TerminalGuard::WakeOnResize() {
  if (!active_ || resizeChained_)
    return;
  struct sigaction previous {};
  if (sigaction(SIGWINCH, nullptr, &previous) != 0)
    return;
  const bool handled = (previous.sa_flags & SA_SIGINFO) ||
                       (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN);
  if (!handled)
    return;
  // Must precede the sigaction call below, as OnResize may run immediately after it and reads
  // this.
  state.previousResize = previous;
  struct sigaction chained = previous;
  chained.sa_sigaction = OnResize;
  // OnResize takes three arguments and so needs SA_SIGINFO. With SA_RESETHAND kept, only the first
  // resize would reach it. The mask and other flags stay as they were.
  chained.sa_flags = (previous.sa_flags | SA_SIGINFO) & ~SA_RESETHAND;
  resizeChained_ = sigaction(SIGWINCH, &chained, nullptr) == 0;
}

int TerminalGuard::WakeFd() const {
  return active_ ? state.wakeRead : -1;
}

void TerminalGuard::DrainWakeUps() const {
  if (!active_)
    return;
  char buffer[64];
  // Ends when the empty pipe makes read fail, so many wake-ups collapse into one pass of the input
  // loop.
  while (read(state.wakeRead, buffer, sizeof buffer) > 0) {
  }
}

bool TerminalGuard::QuitRequested() {
  return quitSignal != 0;
}

int TerminalGuard::QuitSignal() {
  return quitSignal;
}

void TerminalGuard::EmergencyRestore() {
  // The exchange lets one caller through, even if two threads fault together or a fault follows
  // std::terminate.
  if (armedForFatal.exchange(0) == 0)
    return;
  const int savedErrno = errno;
  std::size_t sent = 0;
  // A write may take only part: after 10 of 30 bytes, the next starts at byte 10 with 20 left. An
  // error other than EINTR ends the sending, but the modes are still restored.
  while (sent < state.sequenceLength) {
    const ssize_t n = write(state.fd, state.sequence.data() + sent, state.sequenceLength - sent);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    sent += static_cast<std::size_t>(n);
  }
  tcsetattr(state.fd, TCSANOW, &state.savedModes);
  errno = savedErrno;
}

void EndByQuitSignal() {
  const int signal = quitSignal;
  if (signal == 0)
    return;
  // Needed when the guard still exists, since its handler would merely record the signal again.
  SetDefault(signal);
  sigset_t only{};
  sigemptyset(&only);
  sigaddset(&only, signal);
  // A blocked signal would stay pending and raise would return without ending the process.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // For SIGTERM, 15, the status is 143.
  _exit(128 + signal);  // the default action did not end the process
}

}  // namespace term

#include "terminal/terminal_guard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace term {
namespace {

constexpr std::array kTerminationSignals = {SIGTERM, SIGHUP, SIGINT};
constexpr std::array kFatalSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr std::size_t kMaxSequence = 512;

// Shared with the signal handlers, hence file-level. Written only while no
// handler is armed; the handlers only read it.
struct EmergencyState {
  int fd = -1;
  termios savedModes{};
  std::array<char, kMaxSequence> sequence{};
  std::size_t sequenceLength = 0;
  std::terminate_handler previousTerminate = nullptr;
  // Which dispositions this guard replaced, to put back the same set.
  std::array<bool, kTerminationSignals.size()> ownsTermination{};
  std::array<bool, kFatalSignals.size()> ownsFatal{};
};

EmergencyState state;
volatile std::sig_atomic_t guardExists = 0;
volatile std::sig_atomic_t armedForFatal = 0;
volatile std::sig_atomic_t quitRequested = 0;

void OnTermination(int) {
  quitRequested = 1;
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
  std::abort();
}

bool IsDefault(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
         current.sa_handler == SIG_DFL;
}

bool InstallIfDefault(int signal, void (*handler)(int), int flags) {
  if (!IsDefault(signal))
    return false;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  return sigaction(signal, &action, nullptr) == 0;
}

void RestoreDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

TerminalGuard::TerminalGuard(int fd) {
  if (guardExists || tcgetattr(fd, &state.savedModes) != 0)
    return;
  guardExists = 1;
  active_ = true;
  state.fd = fd;
  state.sequenceLength = 0;
  quitRequested = 0;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    // SA_RESTART is left out so that a blocking read returns and sees the flag.
    state.ownsTermination[i] = InstallIfDefault(kTerminationSignals[i], OnTermination, 0);
  }
}

TerminalGuard::~TerminalGuard() {
  if (!active_)
    return;
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
    if (state.ownsTermination[i])
      RestoreDefault(kTerminationSignals[i]);
  }
  if (armed_) {
    armedForFatal = 0;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
      if (state.ownsFatal[i])
        RestoreDefault(kFatalSignals[i]);
    }
    std::set_terminate(previousTerminate_);
  }
  state = EmergencyState{};
  guardExists = 0;
}

void TerminalGuard::ArmEmergencyRestore(std::string_view leaveSequence) {
  if (!active_ || armed_)
    return;
  state.sequenceLength = std::min(leaveSequence.size(), kMaxSequence);
  std::memcpy(state.sequence.data(), leaveSequence.data(), state.sequenceLength);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    state.ownsFatal[i] = InstallIfDefault(kFatalSignals[i], OnFatal, SA_RESETHAND | SA_NODEFER);
  }
  previousTerminate_ = std::set_terminate(OnTerminate);
  state.previousTerminate = previousTerminate_;
  armedForFatal = 1;
  armed_ = true;
}

bool TerminalGuard::QuitRequested() {
  return quitRequested != 0;
}

void TerminalGuard::EmergencyRestore() {
  if (!armedForFatal)
    return;
  armedForFatal = 0;
  const int savedErrno = errno;
  std::size_t sent = 0;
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

}  // namespace term

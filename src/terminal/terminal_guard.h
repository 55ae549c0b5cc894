// SPDX-License-Identifier: MIT
#pragma once

#include <csignal>
#include <exception>
#include <string_view>

namespace term {

// Process-wide protection of the terminal while curses runs. Every signal
// whose default action ends the process and that does not report a fault
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, the real-time
// signals, ...) only records itself and wakes the input loop through a pipe;
// the program then ends normally, restores the terminal and ends by that
// signal (EndByQuitSignal). SIGPIPE is ignored. A fault (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP) or std::terminate puts the terminal
// back with async-signal-safe calls only (write and tcsetattr) and then lets
// the default action happen. Handlers go only where the disposition is still
// SIG_DFL, so a debugger's or sanitizer's handlers stay. At most one guard
// exists at a time; the destructor puts back every disposition it changed.
class TerminalGuard {
 public:
  // Saves the modes of terminal `fd` and installs the termination handlers.
  // Fails (Active() false) when `fd` is no terminal or another guard exists.
  explicit TerminalGuard(int fd);
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
  ~TerminalGuard();

  bool Active() const { return active_; }
  // The bytes that leave curses' screen modes (attributes, mouse, keypad,
  // cursor, alternate screen), sent before the saved modes are restored.
  // Longer sequences are cut. Also arms the fault handlers.
  void ArmEmergencyRestore(std::string_view leaveSequence);
  // Makes SIGWINCH wake the input loop too, after the handler that curses
  // installed for it (which is still called first). Call once curses runs.
  void WakeOnResize();

  // Readable once a handled signal arrived since the last DrainWakeUps; the
  // input loop waits on it beside the terminal. -1 when not active.
  int WakeFd() const;
  void DrainWakeUps() const;

  // True once a termination signal arrived; safe to call from any thread.
  static bool QuitRequested();
  // The first termination signal that arrived, 0 for none. Kept after the
  // guard is gone, until the next guard is made.
  static int QuitSignal();
  // Restores the terminal as a fault would; async-signal-safe.
  static void EmergencyRestore();

 private:
  bool active_ = false;
  bool armed_ = false;
  bool resizeChained_ = false;
  std::terminate_handler previousTerminate_ = nullptr;
};

// Ends the process by QuitSignal() with that signal's default action, as a
// shell or service manager expects of a program ended by a signal (status
// 128 + n); returns when no termination signal arrived. Call once the
// terminal has been restored.
void EndByQuitSignal();

}  // namespace term

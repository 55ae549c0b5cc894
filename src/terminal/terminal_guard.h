#pragma once

#include <csignal>
#include <exception>
#include <string_view>

namespace term {

// Process-wide protection of the terminal while curses runs. SIGTERM, SIGHUP
// and SIGINT only raise a flag that the input loop polls. A fatal signal
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE) or std::terminate puts the terminal back
// with async-signal-safe calls only (write and tcsetattr) and then lets the
// default action happen. Handlers go only where the disposition is still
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
  // Longer sequences are cut. Also arms the fatal-signal handlers.
  void ArmEmergencyRestore(std::string_view leaveSequence);
  // True once SIGTERM, SIGHUP or SIGINT arrived.
  static bool QuitRequested();
  // Restores the terminal as a fatal signal would; async-signal-safe.
  static void EmergencyRestore();

 private:
  bool active_ = false;
  bool armed_ = false;
  std::terminate_handler previousTerminate_ = nullptr;
};

}  // namespace term

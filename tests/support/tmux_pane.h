// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "support/styled_screen.h"

namespace testsupport {

// What runs in a pane, and how.
struct PaneOptions {
  std::string program;    // the executable
  std::string arguments;  // words after it, as the shell reads them
  std::string term = "xterm-256color";
  int columns = 80;
  int lines = 25;
  std::string locale = "C.UTF-8";
  // Extra `NAME=value` words for env in front of the program.
  std::string environment;
  // Runs the program as a job of a job-control shell: after Ctrl+Z the shell
  // records the modes in the file "stopped" and brings the program back with
  // fg, after one line of input when `waitBeforeResume`.
  bool jobControl = false;
  bool waitBeforeResume = false;
  // Starts the program with SIGTSTP ignored, as a caller does that forbids stopping.
  bool ignoreStop = false;
};

// A program in a pane of a tmux server of its own, whose socket lives in the
// pane's temporary folder (named after the process and a serial number, so
// that tests run in parallel), so both go together when the object goes. The
// pane's script records `stty -g` before and after the program ("before",
// "after") and its exit status ("status", written last), then the first line
// typed after it ("typed") and waits, so that the pane's modes can still be read.
class TmuxPane {
 public:
  explicit TmuxPane(const PaneOptions& options);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string Tmux(const std::string& arguments) const;
  std::string Screen() const;
  // The screen with the escape sequences of its styles, as tmux reports them.
  std::string ScreenWithColors() const;
  StyledScreen StyledCapture() const;
  // A tmux format of the pane, for instance "#{alternate_on} #{cursor_flag}".
  std::string Display(const std::string& format) const;
  // One line of the screen (0-based), trailing blanks removed.
  std::string Line(int line) const;

  // Polls until `text` is on the screen (or, for WaitForGone, is not); false
  // after the deadline.
  bool WaitForScreen(const std::string& text) const;
  bool WaitForGone(const std::string& text) const;
  // Polls until `line` (0-based) of the screen, trailing blanks removed, equals `text`.
  bool WaitForLine(int line, const std::string& text) const;
  bool WaitFor(const std::function<bool()>& done) const;
  // Polls until the screen no longer changes between two captures a poll apart
  // and returns it; a check on a settled screen sees a whole frame.
  std::string SettledScreen() const;

  void Type(const std::string& text) const;   // literal characters
  void Keys(const std::string& names) const;  // tmux key names: Tab BTab Enter M-x ...
  void Bytes(const std::string& hex) const;   // raw bytes in hex: "1b 5b 41"
  void Send(const std::string& bytes) const;  // raw bytes, in one write
  // Pastes `text` as a terminal does: tmux brackets it when the program in
  // the pane asked for bracketed paste, and sends line feeds as returns.
  void Paste(const std::string& text) const;
  void Resize(int columns, int lines) const;
  // A left click (press and release) at the 0-based screen cell, in the mouse
  // encoding that the terminal description names: SGR for xterm, X10 for the others.
  void Click(int line, int column, bool sgr) const;
  // The press and the release of that click, for a test to send as it likes.
  static std::pair<std::string, std::string> ClickReports(int line, int column, bool sgr);

  bool WaitForFile(const std::string& name) const;
  std::string File(const std::string& name) const;
  const std::filesystem::path& Dir() const { return dir_; }
  // The program's process, once its shell has written it; -1 after the deadline.
  pid_t ProgramPid() const;
  // The program's exit status as the shell reported it; empty before it ended.
  std::string ExitStatus() const { return File("status"); }

 private:
  std::string Path(const std::string& name) const;

  std::filesystem::path dir_;
};

}  // namespace testsupport

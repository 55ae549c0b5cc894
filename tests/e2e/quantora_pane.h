#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <vector>
#include "support/shell.h"

namespace e2e {

// Colours as the terminal shows them: ANSI indexes 0..15 (1 red, 4 blue,
// 8..15 bright), -1 for the terminal's default.
struct CellStyle {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

// A captured pane, one string of code points and one style per cell.
struct StyledScreen {
  std::vector<std::u32string> text;
  std::vector<std::vector<CellStyle>> style;

  // Style of the cell, default when the line was shorter.
  CellStyle At(int line, int column) const;
};

// Parses `tmux capture-pane -e -p` output.
StyledScreen ParseStyledCapture(const std::string& capture);

struct PaneOptions {
  std::string term = "xterm-256color";
  int columns = 80;
  int lines = 25;
  std::string locale = "C.UTF-8";
  // Extra `NAME=value` words for env in front of the program.
  std::string environment;
  // Words after the program, quoted for the shell.
  std::string arguments;
  // Runs the program as a job of an interactive-like shell: after Ctrl+Z
  // the shell records the modes, waits for one line of input, then runs fg.
  bool jobControl = false;
};

PaneOptions OnTerminal(std::string term, int columns = 80, int lines = 25);

// The real program in a pane of a tmux server of its own (socket named after
// the process and a serial number, so tests can run in parallel). The pane's
// script records `stty -g` before and after the program and its exit status,
// then waits so that the pane's modes can still be read. The server is killed
// when the object goes.
class QuantoraPane {
 public:
  explicit QuantoraPane(const PaneOptions& options);
  ~QuantoraPane();
  QuantoraPane(const QuantoraPane&) = delete;
  QuantoraPane& operator=(const QuantoraPane&) = delete;

  std::string Tmux(const std::string& arguments) const;
  std::string Screen() const;
  StyledScreen StyledCapture() const;
  // A tmux format of the pane, for instance "#{alternate_on} #{cursor_flag}".
  std::string Display(const std::string& format) const;
  // One line of the screen (0-based), trailing blanks removed.
  std::string Line(int line) const;
  // The part of a screen line left of the button column (screen column 66),
  // trailing blanks removed: the fields, the results and the help panel.
  std::string FormLine(int line) const;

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
  void Resize(int columns, int lines) const;
  // A left click at the 0-based screen cell, in the mouse encoding that the
  // terminal description names: SGR for xterm, X10 for the others.
  void Click(int line, int column, bool sgr) const;

  bool WaitForFile(const std::string& name) const;
  std::string File(const std::string& name) const;
  pid_t ProgramPid() const;
  // The program's exit status as the shell reported it; empty before it ended.
  std::string ExitStatus() const { return File("status"); }

 private:
  std::string Path(const std::string& name) const;

  std::string socket_;
  std::filesystem::path dir_;
};

// Position (0-based line and column, in cells) of the first occurrence of
// `text` on the screen; line -1 when it is not there.
struct CellPosition {
  int line = -1;
  int column = -1;
};
CellPosition Find(const std::string& screen, const std::string& text);

using testsupport::PollUntil;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::TmuxAvailable;
bool LocaleAvailable(const std::string& name);

}  // namespace e2e

// SPDX-License-Identifier: MIT
#include "support/tmux_pane.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/shell.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Writes the form that `send-keys -H` takes, two digits and a space per byte: "\033[" becomes "1b
// 5b ". Reading the bytes as unsigned keeps those from 0x80 up from giving a negative index.
std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
    hex += ' ';
  }
  return hex;
}

}  // namespace

TmuxPane::TmuxPane(const PaneOptions& options) {
  static int serial = 0;
  dir_ = fs::temp_directory_path() /
         ("quantora-pane-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
  fs::create_directories(dir_);
  // remain-on-exit keeps the pane after its program has ended, so it can still be captured.
  // Without the status line all requested lines belong to the pane. The stream closes here, before
  // tmux reads the file.
  std::ofstream(dir_ / "tmux.conf") << "set -g remain-on-exit on\nset -g status off\n";
  // A loaded test machine (the sanitizer build, tests in parallel) can hand a
  // mouse report or key sequence over in parts: a longer escape delay keeps
  // the parts of one sequence together. No console mouse server answers
  // inside tmux: keep curses from asking one (libgpm) under TERM=linux. The
  // slow unwinder lets the leak suppressions see through libraries without
  // frame pointers. The inner shell writes its pid and then becomes the
  // program, so signals reach the program itself.
  const std::string program =
      "echo $$ > " + Path("pid") +
      "; exec env ESCDELAY=200 NCURSES_GPM_TERMS= LSAN_OPTIONS=suppressions=" +
      Quote(LSAN_SUPPRESSIONS_PATH) + ":fast_unwind_on_malloc=0 LC_ALL=" + options.locale +
      " TERM=" + options.term + " " + options.environment + " " + Quote(options.program) + " " +
      options.arguments;
  PaneScriptOptions scriptOptions;
  scriptOptions.jobControl = options.jobControl;
  scriptOptions.waitBeforeResume = options.waitBeforeResume;
  scriptOptions.ignoreStop = options.ignoreStop;
  // Each Quote is taken off by one shell: the one that runs the tmux command, the one tmux starts
  // for the pane, and the bash that runs the script. Leaving one out would split the program line
  // too early.
  const std::string script = PaneScript("bash --norc -c " + Quote(program), dir_, scriptOptions);
  Tmux("new-session -d -s pane -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.lines) + " " + Quote("exec bash --norc -c " + Quote(script)));
}

TmuxPane::~TmuxPane() {
  // The server is stopped while its socket still exists, because the command reaches it through
  // that file; only then can the folder go.
  Tmux("kill-server");
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
}

std::string TmuxPane::Tmux(const std::string& arguments) const {
  // The socket and configuration of this pane keep the user's own tmux server and settings out.
  // `arguments` goes to the shell as it stands, so callers quote what must stay one word. Error
  // messages of tmux end up in the returned text.
  return RunCommand("LC_ALL=C.UTF-8 tmux -u -S " + Path("tmux.socket") + " -f " +
                    Path("tmux.conf") + " " + arguments + " 2>&1");
}

std::string TmuxPane::Screen() const {
  return Tmux("capture-pane -p -t pane");
}

std::string TmuxPane::ScreenWithColors() const {
  return Tmux("capture-pane -p -e -t pane");
}

StyledScreen TmuxPane::StyledCapture() const {
  // -N keeps trailing spaces, so blank cells at a line's end keep their styles in the result.
  return ParseStyledCapture(Tmux("capture-pane -p -e -N -t pane"));
}

std::string TmuxPane::Display(const std::string& format) const {
  return Tmux("display-message -p -t pane " + Quote(format));
}

std::string TmuxPane::Line(int line) const {
  std::stringstream screen(Screen());
  std::string text;
  // Reads up to and including the wanted line; a line past the end of the capture gives an empty
  // string.
  for (int i = 0; i <= line; ++i) {
    if (!std::getline(screen, text))
      return {};
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

bool TmuxPane::WaitForScreen(const std::string& text) const {
  return PollUntil([&] { return Screen().find(text) != std::string::npos; });
}

bool TmuxPane::WaitForGone(const std::string& text) const {
  return PollUntil([&] { return Screen().find(text) == std::string::npos; });
}

bool TmuxPane::WaitForLine(int line, const std::string& text) const {
  return PollUntil([&] { return Line(line) == text; });
}

bool TmuxPane::WaitFor(const std::function<bool()>& done) const {
  return PollUntil(done);
}

std::string TmuxPane::SettledScreen() const {
  std::string last = Screen();
  // Each capture is compared with the one before it. When the polling gives up, the newest capture
  // is returned although the screen was still changing.
  PollUntil([&] {
    std::string now = Screen();
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return last;
}

void TmuxPane::Type(const std::string& text) const {
  // -l stops tmux from looking for key names: "Enter" types five letters here, while Keys("Enter")
  // presses the key.
  Tmux("send-keys -t pane -l " + Quote(text));
}

void TmuxPane::Keys(const std::string& names) const {
  // Left unquoted so that the shell splits several names into separate words.
  Tmux("send-keys -t pane " + names);
}

void TmuxPane::Bytes(const std::string& hex) const {
  Tmux("send-keys -t pane -H " + hex);
}

void TmuxPane::Resize(int columns, int lines) const {
  Tmux("resize-window -t pane -x " + std::to_string(columns) + " -y " + std::to_string(lines));
}

void TmuxPane::Send(const std::string& bytes) const {
  Bytes(Hex(bytes));
}

void TmuxPane::Paste(const std::string& text) const {
  std::ofstream(dir_ / "paste", std::ios::binary) << text;
  Tmux("load-buffer -b paste " + Path("paste"));
  Tmux("paste-buffer -p -d -b paste -t pane");
}

void TmuxPane::Click(int line, int column, bool sgr) const {
  const auto [press, release] = ClickReports(line, column, sgr);
  Send(press);
  Send(release);
}

std::pair<std::string, std::string> TmuxPane::ClickReports(int line, int column, bool sgr) {
  if (sgr) {
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(line + 1);
    return {"\033[<0;" + at + "M", "\033[<0;" + at + "m"};
  }
  // X10: button, column and line, each as 32 + value, 1-based; 3 is the release.
  const std::string at{static_cast<char>(33 + column), static_cast<char>(33 + line)};
  return {"\033[M " + at, "\033[M#" + at};
}

bool TmuxPane::WaitForFile(const std::string& name) const {
  return PollUntil([&] { return fs::exists(dir_ / name); });
}

std::string TmuxPane::File(const std::string& name) const {
  return ReadFile(dir_ / name);
}

pid_t TmuxPane::ProgramPid() const {
  // Waits for the newline and not just for the file, so that std::stol does not see an empty or
  // half-written number.
  if (!PollUntil([&] { return File("pid").find('\n') != std::string::npos; }))
    return -1;
  return static_cast<pid_t>(std::stol(File("pid")));
}

// The result is quoted for use in a shell command; file system calls take `dir_ / name` instead.
std::string TmuxPane::Path(const std::string& name) const {
  return Quote((dir_ / name).string());
}

}  // namespace testsupport

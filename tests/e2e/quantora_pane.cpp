/*
 * Drives the program under test through the tmux command line and turns what tmux prints back into
 * text, styles and positions. The constructor starts a private server whose pane runs a shell
 * script around the program, and the destructor kills that server and removes its files. Input
 * goes in as tmux key commands; output comes back as fresh captures, which the waiting methods
 * poll because the program redraws on its own schedule. Styled captures pass through a small UTF-8
 * and escape sequence parser, so that each code point has a style at the same line and index.
 */
#include "quantora_pane.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Decodes without validating: the lead byte alone decides how many bytes follow, and text that
// ends inside a sequence yields the value gathered so far.
std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    // The shift leaves just the payload bits of the lead byte. For E2 94 82, extra is 2 and the
    // mask is 0x0F, so cp goes 0x2, 0x94, 0x2502.
    char32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
    ++i;
    for (; extra > 0 && i < text.size(); --extra, ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    out += cp;
  }
  return out;
}

// An empty parameter counts as 0, and an empty body becomes a single 0, because a bare ESC[m means
// reset. "1;31" gives {1, 31}.
std::vector<int> SgrParameters(const std::string& body) {
  std::vector<int> values;
  std::stringstream in(body);
  std::string item;
  while (std::getline(in, item, ';'))
    values.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  if (values.empty())
    values.push_back(0);
  return values;
}

// Changes the style in place, so attributes that the codes don't mention keep their earlier
// values. Codes without a branch here are ignored.
void ApplySgr(const std::vector<int>& codes, CellStyle& style) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) {
      style = CellStyle{};
    } else if (code == 1) {
      style.bold = true;
    } else if (code == 4) {
      style.underline = true;
    } else if (code == 7) {
      style.reverse = true;
    } else if (code == 22) {
      style.bold = false;
    } else if (code == 24) {
      style.underline = false;
    } else if (code == 27) {
      style.reverse = false;
    } else if (code >= 30 && code <= 37) {
      style.foreground = code - 30;
    } else if (code == 39) {
      style.foreground = -1;
    } else if (code >= 40 && code <= 47) {
      style.background = code - 40;
    } else if (code == 49) {
      style.background = -1;
    } else if (code >= 90 && code <= 97) {
      // Bright colours follow the eight normal ones: 93 becomes 93 - 90 + 8 = 11.
      style.foreground = code - 90 + 8;
    } else if (code >= 100 && code <= 107) {
      style.background = code - 100 + 8;
    } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (code == 38 ? style.foreground : style.background) = codes[i + 2];
      // Steps over the 5 and the index. In {38, 5, 1} the index 1 would otherwise be read as a
      // code of its own and turn bold on.
      i += 2;
    }
  }
}

}  // namespace

CellStyle StyledScreen::At(int line, int column) const {
  if (line < 0 || line >= static_cast<int>(style.size()) || column < 0 ||
      column >= static_cast<int>(style[line].size()))
    return CellStyle{};
  return style[line][column];
}

StyledScreen ParseStyledCapture(const std::string& capture) {
  StyledScreen screen;
  const std::u32string all = DecodeUtf8(capture);
  CellStyle current;
  // There must be a line to append to before the first character arrives, since the last branch
  // uses back().
  screen.text.emplace_back();
  screen.style.emplace_back();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char32_t c = all[i];
    // The current style is left alone here, so colours set on one line carry on into the next.
    if (c == U'\n') {
      screen.text.emplace_back();
      screen.style.emplace_back();
    } else if (c == U'\033' && i + 1 < all.size() && all[i + 1] == U'[') {
      std::size_t end = i + 2;
      // A sequence runs to its first byte from @ to ~. Those that end in anything but m are
      // dropped without touching text or style.
      while (end < all.size() && !(all[end] >= U'@' && all[end] <= U'~'))
        ++end;
      if (end < all.size() && all[end] == U'm') {
        std::string body;
        for (std::size_t k = i + 2; k < end; ++k)
          body += static_cast<char>(all[k]);
        ApplySgr(SgrParameters(body), current);
      }
      // Leaves i on the final byte, which the loop's own increment then passes. An unterminated
      // sequence puts i at the end and stops the loop.
      i = end;
    } else {
      screen.text.back() += c;
      screen.style.back().push_back(current);
    }
  }
  return screen;
}

PaneOptions OnTerminal(std::string term, int columns, int lines) {
  PaneOptions options;
  options.term = std::move(term);
  options.columns = columns;
  options.lines = lines;
  return options;
}

QuantoraPane::QuantoraPane(const PaneOptions& options) {
  static int serial = 0;
  socket_ = "quantora-app-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  dir_ = fs::temp_directory_path() / socket_;
  fs::create_directories(dir_);
  // remain-on-exit keeps the pane readable after its script ends, and turning the status line off
  // leaves it every line. The temporary stream closes with this statement, so the file is complete
  // before tmux reads it.
  std::ofstream(dir_ / "tmux.conf") << "set -g remain-on-exit on\nset -g status off\n";
  // A loaded test machine (the sanitizer build, tests in parallel) can hand a
  // mouse report or key sequence over in parts: a longer escape delay keeps
  // the parts of one sequence together.
  // No console mouse server answers inside tmux: keep curses from asking
  // one (libgpm) under TERM=linux. The inner shell writes its pid and then
  // becomes the program, so signals reach the program itself.
  const std::string program =
      "echo $$ > " + Path("pid") +
      "; exec env ESCDELAY=200 NCURSES_GPM_TERMS= LSAN_OPTIONS=suppressions=" +
      Quote(LSAN_SUPPRESSIONS_PATH) + " LC_ALL=" + options.locale + " TERM=" + options.term + " " +
      options.environment + " " + Quote(QUANTORA_PATH) + " " + options.arguments;
  const std::string run = "bash --norc -c " + Quote(program);
  testsupport::PaneScriptOptions scriptOptions;
  scriptOptions.jobControl = options.jobControl;
  scriptOptions.waitBeforeResume = true;
  const std::string script = testsupport::PaneScript(run, dir_, scriptOptions);
  // The script is quoted twice, once for the bash it names and once for the shell that tmux
  // starts; each shell strips one layer.
  Tmux("new-session -d -s app -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.lines) + " " + Quote("exec bash --norc -c " + Quote(script)));
}

// tmux keeps the socket file of a killed server; it goes with the server here.
QuantoraPane::~QuantoraPane() {
  Tmux("kill-server");
  std::error_code ignored;
  fs::remove_all(dir_, ignored);
  const char* base = std::getenv("TMUX_TMPDIR");
  const fs::path socketDir = fs::path(base != nullptr && *base != '\0' ? base : "/tmp") /
                             ("tmux-" + std::to_string(getuid()));
  fs::remove(socketDir / socket_, ignored);
}

// Error output is merged into the result, so a failing tmux command shows up as text in the
// returned string and not as a status.
std::string QuantoraPane::Tmux(const std::string& arguments) const {
  return RunCommand("LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " -f " + Path("tmux.conf") + " " +
                    arguments + " 2>&1");
}

std::string QuantoraPane::Screen() const {
  return Tmux("capture-pane -p -t app");
}

StyledScreen QuantoraPane::StyledCapture() const {
  // -e keeps the escape sequences, and -N keeps trailing spaces, so blank cells at the end of a
  // line still have a style to check.
  return ParseStyledCapture(Tmux("capture-pane -p -e -N -t app"));
}

std::string QuantoraPane::Display(const std::string& format) const {
  return Tmux("display-message -p -t app " + Quote(format));
}

std::string QuantoraPane::Line(int line) const {
  std::stringstream screen(Screen());
  std::string text;
  for (int i = 0; i <= line; ++i) {
    if (!std::getline(screen, text))
      return {};
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

std::string QuantoraPane::FormLine(int line) const {
  constexpr std::size_t kButtonColumn = 66;
  // Everything left of the buttons is ASCII, so bytes and columns agree.
  std::string text = Line(line).substr(0, kButtonColumn);
  // Trims again because the cut can expose blanks that stood between the form and the buttons.
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

bool QuantoraPane::WaitForScreen(const std::string& text) const {
  return PollUntil([&] { return Screen().find(text) != std::string::npos; });
}

bool QuantoraPane::WaitForGone(const std::string& text) const {
  return PollUntil([&] { return Screen().find(text) == std::string::npos; });
}

bool QuantoraPane::WaitForLine(int line, const std::string& text) const {
  return PollUntil([&] { return Line(line) == text; });
}

bool QuantoraPane::WaitFor(const std::function<bool()>& done) const {
  return PollUntil(done);
}

// Each poll compares with the capture just before it, not with the first one. If the screen never
// settles, the latest capture is returned.
std::string QuantoraPane::SettledScreen() const {
  std::string last = Screen();
  PollUntil([&] {
    std::string now = Screen();
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return last;
}

void QuantoraPane::Type(const std::string& text) const {
  Tmux("send-keys -t app -l " + Quote(text));
}

// The names are passed unquoted, so several keys separated by spaces are sent in order.
void QuantoraPane::Keys(const std::string& names) const {
  Tmux("send-keys -t app " + names);
}

void QuantoraPane::Resize(int columns, int lines) const {
  Tmux("resize-window -t app -x " + std::to_string(columns) + " -y " + std::to_string(lines));
}

void QuantoraPane::Click(int line, int column, bool sgr) const {
  if (sgr) {
    const std::string at = std::to_string(column + 1) + ";" + std::to_string(line + 1);
    Type("\033[<0;" + at + "M");
    Type("\033[<0;" + at + "m");
    return;
  }
  // X10: button, column and line, each as 32 + value, 1-based; 3 is the release.
  const std::string at{static_cast<char>(33 + column), static_cast<char>(33 + line)};
  Type(std::string("\033[M ") + at);
  Type(std::string("\033[M#") + at);
}

bool QuantoraPane::WaitForFile(const std::string& name) const {
  return PollUntil([&] { return fs::exists(dir_ / name); });
}

std::string QuantoraPane::File(const std::string& name) const {
  return ReadFile(dir_ / name);
}

pid_t QuantoraPane::ProgramPid() const {
  // Waits for the newline that ends the echo, so a half-written number is never parsed. Returns -1
  // when none appears in time.
  if (!PollUntil([&] { return File("pid").find('\n') != std::string::npos; }))
    return -1;
  return static_cast<pid_t>(std::stol(File("pid")));
}

std::string QuantoraPane::Path(const std::string& name) const {
  return Quote((dir_ / name).string());
}

// The search works in bytes, but the column counts the code points before the match, so it can
// index a StyledScreen. After one three-byte frame character and a space, the byte offset is 4 and
// the column 2.
CellPosition Find(const std::string& screen, const std::string& text) {
  std::stringstream in(screen);
  std::string line;
  for (int number = 0; std::getline(in, line); ++number) {
    const std::size_t at = line.find(text);
    if (at != std::string::npos)
      return {number, static_cast<int>(DecodeUtf8(line.substr(0, at)).size())};
  }
  return {};
}

bool LocaleAvailable(const std::string& name) {
  const std::string all = RunCommand("locale -a 2>/dev/null");
  std::stringstream in(all);
  std::string line;
  while (std::getline(in, line)) {
    // Compares whole lines, so the name must be spelled exactly as the locale command lists it,
    // including case and hyphens.
    if (line == name)
      return true;
  }
  return false;
}

}  // namespace e2e

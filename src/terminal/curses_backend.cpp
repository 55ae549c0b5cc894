// SPDX-License-Identifier: MIT
#include "terminal/curses_backend.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include "terminal/color_map.h"
#include "terminal/frame_diff.h"
#include "terminal/glyphs.h"
#include "terminal/input_decoder.h"
#include "terminal/terminal_guard.h"
#include "text/escaped.h"

namespace term {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultEscapeDelayMs = 25;
// The terminal reporting input this many times in a row that curses then
// cannot read means the terminal is gone.
constexpr int kLostTerminalErrors = 20;
// getmouse hands out the reports of one read newest first, one at a time.
constexpr int kMaxMouseReports = 16;
constexpr std::size_t kColorKeys = 16 * 16;
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED;

std::string TerminfoString(const char* capability) {
  const char* value = tigetstr(capability);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1))
    return {};
  return value;
}

// Switches off mouse reporting: xterm's XM capability with 0, else the X10
// sequence when the terminal reports the mouse that way.
std::string MouseOffSequence() {
  const std::string xm = TerminfoString("XM");
  if (!xm.empty()) {
    const char* off = tiparm(xm.c_str(), 0);
    return off != nullptr ? std::string(off) : std::string();
  }
  return TerminfoString("kmous").empty() ? std::string() : std::string("\033[?1000l");
}

// Bracketed paste: the sequences that switch it on and off, empty where the
// terminal is not asked for it.
struct PasteMode {
  std::string on;
  std::string off;
};

// xterm's mode 2004 and the markers it puts around a paste, which the decoder reads.
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";
constexpr std::string_view kPasteStart = "\033[200~";
constexpr std::string_view kPasteEnd = "\033[201~";

// The description's BE and BD where it has them (xterm, tmux and their
// kin), as long as its PS and PE are xterm's markers. The screen
// descriptions lack them, but tmux, which uses them by default, and GNU
// screen from 5.0 take xterm's mode, and older screens ignore it: they get
// xterm's sequences. No other terminal type is asked (the linux console has
// no such mode).
PasteMode ReadPasteMode(std::string_view termName) {
  PasteMode mode{TerminfoString("BE"), TerminfoString("BD")};
  if (!mode.on.empty() && !mode.off.empty()) {
    const std::string start = TerminfoString("PS");
    const std::string end = TerminfoString("PE");
    const bool xtermMarkers =
        (start.empty() || start == kPasteStart) && (end.empty() || end == kPasteEnd);
    return xtermMarkers ? mode : PasteMode{};
  }
  if (termName.starts_with("screen"))
    return {kPasteOn, kPasteOff};
  return {};
}

// The terminfo strings the backend needs, read once when curses has started.
struct Capabilities {
  std::string acsc;  // the alternate character set: pairs of a vt100 letter and the terminal's
  PasteMode paste;
  // attributes, mouse, keypad, cursor, paste mode and alternate screen back to normal
  std::string leave;
};

Capabilities ReadCapabilities(std::string_view termName) {
  PasteMode paste = ReadPasteMode(termName);
  std::string leave = TerminfoString("sgr0") + MouseOffSequence() + TerminfoString("rmkx") +
                      TerminfoString("cnorm") + paste.off + TerminfoString("rmcup");
  return {TerminfoString("acsc"), std::move(paste), std::move(leave)};
}

// At once, beside curses' output: the modes it switches are the terminal's
// own, whatever curses has still to send.
void SendNow(FILE* out, const std::string& sequence) {
  if (sequence.empty())
    return;
  std::fputs(sequence.c_str(), out);
  std::fflush(out);
}

void EnableMouse() {
  mousemask(kMouseEvents, nullptr);
}

attr_t CursesAttrs(std::uint8_t styleAttrs) {
  attr_t attrs = A_NORMAL;
  if (styleAttrs & kStyleUnderline)
    attrs |= A_UNDERLINE;
  if (styleAttrs & kStyleBold)
    attrs |= A_BOLD;
  if (styleAttrs & kStyleReverse)
    attrs |= A_REVERSE;
  return attrs;
}

// NO_COLOR set and not empty: the user asks for no colours at all.
bool NoColorAsked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

bool Utf8Locale() {
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// A terminal that hung up or whose descriptor broke: no input can come.
bool TerminalGone(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

enum class Readiness : std::int16_t { Input, Woken, Watched, TimedOut, HungUp };

// Underlining exists (smul) and, where colours are used, is not one of the
// attributes that the terminal cannot combine with them (ncv).
bool CanUnderline(ColorDepth depth) {
  constexpr int kNoColorUnderline = 2;  // the underline bit of ncv
  if (TerminfoString("smul").empty())
    return false;
  const int noColorVideo = tigetnum("ncv");
  return depth == ColorDepth::None || noColorVideo < 0 || (noColorVideo & kNoColorUnderline) == 0;
}

}  // namespace

// Owns the curses screen and everything that must end with it. Invariant:
// once Start has returned it, its SCREEN is curses' current one and `guard_`
// is active; the destructor ends curses before the guard lets go of the signals.
class CursesTerminal final : private CellSink {
 public:
  ~CursesTerminal() override;
  static std::unique_ptr<CursesTerminal> Start(ColorDepth mostColors, std::string& error);

  tk::TerminalSize Size() const;
  void Present(const tk::CellGrid& frame, const tk::CursorState& cursor);
  std::optional<tk::Event> NextEvent(int timeoutMs);
  void WatchFd(int fd) { watchedFd_ = fd; }
  // Safe from any thread: only a flag and a poll of the terminal.
  bool EndRequestedFromAnyThread() const;

 private:
  CursesTerminal(int fd, std::unique_ptr<TerminalGuard> guard);
  bool Begin(ColorDepth mostColors, std::string& error);
  void SetUpInput();
  void SetUpColors(ColorDepth mostColors);

  bool EndRequested() const;
  // Input curses has read or can read without waiting.
  std::optional<RawInput> TakeInput();
  // Sleeps until the terminal has input, a signal arrived, the watched
  // descriptor (when `watch`) turned readable or `timeoutMs` passed (never
  // when negative).
  Readiness WaitForInput(int timeoutMs, bool watch);
  // The next input within `timeoutMs` (forever when negative); nothing when
  // the time passed, a termination signal arrived, the terminal is gone or
  // (when `watch`) the watched descriptor turned readable. The look-ahead
  // within a sequence watches nothing else, so that no sequence is cut.
  std::optional<RawInput> Read(int timeoutMs, bool watch = false);
  std::optional<tk::Event> Deliver(const Decoded& decoded);
  DecodeContext Context();
  template <typename ReadFunction>
  std::optional<RawInput> TakenOr(ReadFunction read) {
    if (taken_.empty())
      return read();
    const RawInput input = taken_.front();
    taken_.pop_front();
    return input;
  }
  bool Suspend();

  // CellSink
  void Clear() override;
  bool Draw(int line, int column, const tk::Cell& cell) override;
  short PairFor(const CellStyle& style);
  void PlaceCursor(const tk::CursorState& cursor, int rows, int columns);

  int fd_;
  std::unique_ptr<TerminalGuard> guard_;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* screen_ = nullptr;
  int escapeDelayMs_ = kDefaultEscapeDelayMs;
  // Input taken by the decoder's look-ahead that is still to be decoded:
  // handed out before new input, to the look-ahead too.
  std::deque<RawInput> taken_;
  std::deque<tk::Event> pending_;  // decoded together with an earlier event
  int unreadableInputs_ = 0;
  bool lost_ = false;
  int watchedFd_ = -1;
  bool watchedReady_ = false;

  GlyphTable glyphs_;
  PasteMode paste_;  // on from the start to the end, and off while suspended
  ColorDepth depth_ = ColorDepth::None;
  bool underlines_ = true;  // the terminal shows underlined cells with the colours in use
  bool defaultColors_ = false;
  std::array<short, kColorKeys> pairs_{};  // 0 not yet asked, -1 refused
  short nextPair_ = 1;

  FrameDiff shown_;            // what stdscr holds of the frames presented
  int cursorVisibility_ = -1;  // as last given to curs_set; -1 unknown
};

CursesTerminal::CursesTerminal(int fd, std::unique_ptr<TerminalGuard> guard)
    : fd_(fd), guard_(std::move(guard)) {}

std::unique_ptr<CursesTerminal> CursesTerminal::Start(ColorDepth mostColors, std::string& error) {
  const char* termName = std::getenv("TERM");
  if (termName == nullptr || *termName == '\0') {
    error = "TERM is not set";
    return nullptr;
  }
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("Cannot open the controlling terminal: ") + std::strerror(errno);
    return nullptr;
  }
  auto guard = std::make_unique<TerminalGuard>(fd);
  if (!guard->Active()) {
    error = "The terminal cannot be used (not a terminal, or already in use)";
    close(fd);
    return nullptr;
  }
  std::unique_ptr<CursesTerminal> terminal(new CursesTerminal(fd, std::move(guard)));
  if (!terminal->Begin(mostColors, error))
    return nullptr;
  return terminal;
}

bool CursesTerminal::Begin(ColorDepth mostColors, std::string& error) {
  const int inFd = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  out_ = fdopen(fd_, "w");
  in_ = inFd >= 0 ? fdopen(inFd, "r") : nullptr;
  if (out_ == nullptr || in_ == nullptr) {
    error = std::string("Cannot use the terminal: ") + std::strerror(errno);
    if (in_ == nullptr && inFd >= 0)
      close(inFd);
    return false;
  }
  const char* termName = std::getenv("TERM");
  // The size comes from the terminal alone, at the start and after every
  // resize: a stale LINES or COLUMNS, which curses would prefer, could
  // misplace the form or fail the start. The program starts no other
  // process that could miss them.
  unsetenv("LINES");
  unsetenv("COLUMNS");
  screen_ = newterm(termName, out_, in_);
  if (screen_ == nullptr) {
    error = "Unknown terminal type \"" + text::Escaped(termName) + "\"";
    return false;
  }
  if (TerminfoString("cup").empty()) {
    error = "The terminal type \"" + text::Escaped(termName) + "\" cannot move the cursor";
    return false;
  }
  const Capabilities capabilities = ReadCapabilities(termName);
  guard_->ArmEmergencyRestore(capabilities.leave);
  guard_->WakeOnResize();
  glyphs_ = GlyphTable(capabilities.acsc);
  paste_ = capabilities.paste;
  SetUpInput();
  SendNow(out_, paste_.on);
  SetUpColors(mostColors);
  underlines_ = CanUnderline(depth_);
  return true;
}

void CursesTerminal::SetUpInput() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Terminal emulators send CSI Z for Shift+Tab even under TERM=linux or vt100,
  // whose descriptions name another sequence or none.
  if (key_defined("\033[Z") == 0)
    define_key("\033[Z", KEY_BTAB);
  // Cursor keys in normal cursor mode, which some terminals keep although
  // curses asks for the keypad (application) mode.
  constexpr std::pair<const char*, int> kNormalModeKeys[] = {
      {"\033[A", KEY_UP},   {"\033[B", KEY_DOWN}, {"\033[C", KEY_RIGHT},
      {"\033[D", KEY_LEFT}, {"\033[H", KEY_HOME}, {"\033[F", KEY_END}};
  for (const auto& [sequence, code] : kNormalModeKeys) {
    if (key_defined(sequence) == 0)
      define_key(sequence, code);
  }
  if (std::getenv("ESCDELAY") == nullptr)
    set_escdelay(kDefaultEscapeDelayMs);
  escapeDelayMs_ = std::max(get_escdelay(), 1);
  EnableMouse();
  mouseinterval(0);
}

// At most `mostColors`; with None curses leaves the terminal's colours alone.
void CursesTerminal::SetUpColors(ColorDepth mostColors) {
  if (mostColors == ColorDepth::None || !has_colors() || start_color() != OK)
    return;
  depth_ = COLORS >= 16 ? ColorDepth::Sixteen : COLORS >= 8 ? ColorDepth::Eight : ColorDepth::None;
  depth_ = std::min(depth_, mostColors);
  // With the terminal's default colours as pair 0, curses need not reset the
  // colours after each update; every palette pair then has an explicit pair
  // of its own, so the colours stay exact.
  if (depth_ != ColorDepth::None && COLOR_PAIRS > static_cast<int>(kColorKeys)) {
    defaultColors_ = use_default_colors() == OK;
  }
}

CursesTerminal::~CursesTerminal() {
  if (screen_ != nullptr) {
    endwin();
    SendNow(out_, paste_.off);
    delscreen(screen_);
  }
  if (in_ != nullptr)
    std::fclose(in_);
  if (out_ != nullptr) {
    std::fclose(out_);
  } else {
    close(fd_);
  }
}

tk::TerminalSize CursesTerminal::Size() const {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  return {static_cast<std::int16_t>(std::max(rows, 0)),
          static_cast<std::int16_t>(std::max(columns, 0))};
}

void CursesTerminal::Present(const tk::CellGrid& frame, const tk::CursorState& cursor) {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  shown_.Send(frame, rows, columns, *this);
  PlaceCursor(cursor, rows, columns);
  wrefresh(stdscr);
}

void CursesTerminal::Clear() {
  werase(stdscr);
}

bool CursesTerminal::Draw(int line, int column, const tk::Cell& cell) {
  CellStyle style = MapCellStyle(cell, depth_);
  if (!underlines_)
    style = MarkWithoutUnderline(style, depth_);
  if (wattr_set(stdscr, CursesAttrs(style.attrs), PairFor(style), nullptr) == ERR)
    return false;
  const auto wide = static_cast<wchar_t>(cell.ch);
  const bool printable = wcwidth(wide) == 1;
  const cchar_t* glyph = glyphs_.Find(cell.ch, printable);
  cchar_t plain{};
  if (glyph == nullptr) {
    const std::array<wchar_t, 2> text = {printable ? wide : L'?', L'\0'};
    if (setcchar(&plain, text.data(), A_NORMAL, 0, nullptr) == ERR)
      return false;
    glyph = &plain;
  }
  const int result = mvwadd_wch(stdscr, line, column, glyph);
  // The bottom right cell is written although the cursor cannot move past it.
  const bool lastCell = line == getmaxy(stdscr) - 1 && column == getmaxx(stdscr) - 1;
  return result == OK || lastCell;
}

short CursesTerminal::PairFor(const CellStyle& style) {
  if (depth_ == ColorDepth::None || style.fg < 0 || style.bg < 0)
    return 0;
  if (!defaultColors_ && style.fg == COLOR_WHITE && style.bg == COLOR_BLACK)
    return 0;
  auto& pair = pairs_[static_cast<std::size_t>(style.fg * 16 + style.bg)];
  if (pair != 0)
    return std::max<short>(pair, 0);
  if (nextPair_ >= COLOR_PAIRS || init_pair(nextPair_, style.fg, style.bg) == ERR) {
    pair = -1;
    return 0;
  }
  pair = nextPair_++;
  return pair;
}

void CursesTerminal::PlaceCursor(const tk::CursorState& cursor, int rows, int columns) {
  const bool inside =
      cursor.line >= 0 && cursor.line < rows && cursor.column >= 0 && cursor.column < columns;
  const bool visible = cursor.visible && inside;
  leaveok(stdscr, visible ? FALSE : TRUE);
  if (visible)
    wmove(stdscr, cursor.line, cursor.column);
  const int wanted = visible ? 1 : 0;
  if (wanted != cursorVisibility_ && curs_set(wanted) != ERR)
    cursorVisibility_ = wanted;
}

bool CursesTerminal::EndRequested() const {
  return lost_ || TerminalGuard::QuitRequested();
}

bool CursesTerminal::EndRequestedFromAnyThread() const {
  return TerminalGuard::QuitRequested() || TerminalGone(fileno(in_));
}

std::optional<RawInput> CursesTerminal::TakeInput() {
  wtimeout(stdscr, 0);
  const int code = wgetch(stdscr);
  if (code == ERR)
    return std::nullopt;
  return RawInput{code >= KEY_MIN, static_cast<std::int32_t>(code)};
}

Readiness CursesTerminal::WaitForInput(int timeoutMs, bool watch) {
  std::array<pollfd, 3> watched{{{fileno(in_), POLLIN, 0},
                                 {guard_->WakeFd(), POLLIN, 0},
                                 {watch ? watchedFd_ : -1, POLLIN, 0}}};
  const int ready = poll(watched.data(), watched.size(), timeoutMs);
  if (ready < 0)
    return errno == EINTR ? Readiness::Woken : Readiness::HungUp;
  if (ready == 0)
    return Readiness::TimedOut;
  if (watched[1].revents & POLLIN) {
    guard_->DrainWakeUps();
    return Readiness::Woken;
  }
  if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL))
    return Readiness::HungUp;
  if ((watched[0].revents & POLLIN) == 0 && watched[2].revents != 0)
    return Readiness::Watched;
  return Readiness::Input;
}

std::optional<RawInput> CursesTerminal::Read(int timeoutMs, bool watch) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  bool inputReported = false;
  for (;;) {
    if (auto input = TakeInput()) {
      unreadableInputs_ = 0;
      return input;
    }
    if (inputReported && ++unreadableInputs_ >= kLostTerminalErrors)
      lost_ = true;
    if (EndRequested())
      return std::nullopt;
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto remaining =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (remaining <= 0)
        return std::nullopt;
      wait = static_cast<int>(remaining);
    }
    // A resize shows as KEY_RESIZE and a termination signal as the flag, both
    // seen on the next turn.
    const Readiness readiness = WaitForInput(wait, watch);
    if (readiness == Readiness::HungUp)
      lost_ = true;
    if (readiness == Readiness::TimedOut)
      return std::nullopt;
    if (readiness == Readiness::Watched) {
      watchedReady_ = true;
      return std::nullopt;
    }
    inputReported = readiness == Readiness::Input;
  }
}

DecodeContext CursesTerminal::Context() {
  DecodeContext context;
  context.lookAhead = [this] { return TakenOr([this] { return Read(escapeDelayMs_); }); };
  context.replyLookAhead = [this] { return TakenOr([this] { return Read(kReplyPauseMs); }); };
  context.pasteLookAhead = [this] { return TakenOr([this] { return Read(kPastePauseMs); }); };
  context.keyName = [](std::int32_t code) -> std::string_view {
    const char* name = keyname(code);
    return name != nullptr ? std::string_view(name) : std::string_view();
  };
  context.mouse = [] {
    std::vector<MouseReport> reports;
    MEVENT event{};
    while (reports.size() < kMaxMouseReports && getmouse(&event) == OK) {
      reports.push_back({static_cast<std::int16_t>(event.y), static_cast<std::int16_t>(event.x),
                         (event.bstate & BUTTON1_PRESSED) != 0,
                         (event.bstate & BUTTON1_RELEASED) != 0});
    }
    std::reverse(reports.begin(), reports.end());
    return reports;
  };
  context.size = [this] { return Size(); };
  context.utf8 = Utf8Locale();
  context.narrow = [](std::uint8_t byte) -> std::optional<char32_t> {
    const wint_t wide = btowc(byte);
    return wide == WEOF ? std::nullopt : std::optional<char32_t>(static_cast<char32_t>(wide));
  };
  return context;
}

// Ctrl+Z under raw mode: leave curses, stop as the shell expects, and on
// resume give the whole screen to the terminal again. Where SIGTSTP is
// ignored, whoever started the program does not want it stopped: nothing
// happens then.
bool CursesTerminal::Suspend() {
  struct sigaction previous {};
  if (sigaction(SIGTSTP, nullptr, &previous) != 0 ||
      (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN))
    return false;
  endwin();
  SendNow(out_, paste_.off);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  sigaction(SIGTSTP, &defaultAction, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &previous, nullptr);
  EnableMouse();
  SendNow(out_, paste_.on);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  cursorVisibility_ = -1;
  shown_.Invalidate();
  return true;
}

std::optional<tk::Event> CursesTerminal::Deliver(const Decoded& decoded) {
  if (decoded.leftover) {
    taken_.insert(taken_.begin(), decoded.replay.begin(), decoded.replay.end());
    taken_.push_front(*decoded.leftover);
  }
  pending_.insert(pending_.end(), decoded.following.begin(), decoded.following.end());
  switch (decoded.kind) {
    case Decoded::Kind::Suspend:
      if (Suspend())
        return tk::RedrawEvent{};
      break;
    case Decoded::Kind::Event:
      if (std::holds_alternative<tk::ResizeEvent>(decoded.event))
        shown_.Invalidate();
      return decoded.event;
    case Decoded::Kind::Nothing:
      break;
  }
  return std::nullopt;
}

std::optional<tk::Event> CursesTerminal::NextEvent(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  const DecodeContext context = Context();
  for (;;) {
    if (EndRequested())
      return tk::QuitEvent{};
    if (!pending_.empty()) {
      tk::Event event = pending_.front();
      pending_.pop_front();
      return event;
    }
    int wait = -1;
    if (timeoutMs >= 0) {
      wait = static_cast<int>(std::max<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count(),
          0));
    }
    const auto input = TakenOr([&] { return Read(wait, true); });
    if (input) {
      const Decoded decoded = DecodeInput(*input, context);
      // A sequence cut short by a termination signal is dropped.
      if (EndRequested())
        return tk::QuitEvent{};
      if (auto event = Deliver(decoded))
        return event;
      continue;
    }
    if (std::exchange(watchedReady_, false) || (timeoutMs >= 0 && Clock::now() >= deadline))
      return std::nullopt;
  }
}

std::unique_ptr<CursesBackend> CursesBackend::Open(std::string& error, ColorDepth mostColors) {
  auto terminal = CursesTerminal::Start(NoColorAsked() ? ColorDepth::None : mostColors, error);
  if (!terminal)
    return nullptr;
  return std::unique_ptr<CursesBackend>(new CursesBackend(std::move(terminal)));
}

CursesBackend::CursesBackend(std::unique_ptr<CursesTerminal> terminal)
    : terminal_(std::move(terminal)) {}

CursesBackend::~CursesBackend() = default;

tk::TerminalSize CursesBackend::Size() const {
  return terminal_->Size();
}

void CursesBackend::Present(const tk::CellGrid& frame, const tk::CursorState& cursor) {
  terminal_->Present(frame, cursor);
}

std::optional<tk::Event> CursesBackend::NextEvent(int timeoutMs) {
  return terminal_->NextEvent(timeoutMs);
}

void CursesBackend::Bell() {
  beep();
}

void CursesBackend::WatchFd(int fd) {
  terminal_->WatchFd(fd);
}

bool CursesBackend::EndRequested() const {
  return terminal_->EndRequestedFromAnyThread();
}

void CursesBackend::EndByQuitSignal() {
  term::EndByQuitSignal();
}

}  // namespace term

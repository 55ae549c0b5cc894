// SPDX-License-Identifier: MIT
// Runs programs in a pseudo-terminal and times them from outside: start-up,
// per-key latency, bytes written and peak resident size. Prints one row per
// figure, tab-separated: figure, value, floor, ratio, target, verdict.
//
// Completion test, the same for every program and every step: an update has
// arrived when the process has read all input written to it, sleeps in a wait
// on its terminal (poll, select or read on a pts), and the master side has
// nothing more to read. Times run to the arrival of the update's last byte,
// so the time spent confirming quiescence is never counted.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kQuietPollMs = 1;
// After the process is seen waiting, bytes it wrote just before may still be
// on their way through the pty; this long a silence confirms the update.
constexpr int kConfirmMs = 3;
constexpr auto kStepDeadline = std::chrono::seconds(10);
constexpr auto kExitDeadline = std::chrono::seconds(3);

struct Size {
  std::uint16_t lines;
  std::uint16_t columns;
};

constexpr Size kStartupSize{25, 80};
// Thirty rows need the 43-line layout.
constexpr Size kSessionSize{43, 80};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Child {
 public:
  Child(const std::string& program, Size size) {
    winsize ws{};
    ws.ws_row = size.lines;
    ws.ws_col = size.columns;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (pid_ == 0)
      Exec(program);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (!reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }

  Clock::time_point Started() const { return started_; }
  void KeepText(bool keep) { keepText_ = keep; }

  void Write(std::string_view bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        std::perror("write to pty");
        std::exit(1);
      }
      done += static_cast<std::size_t>(n);
    }
  }

  // Bytes the process has read through read-like calls so far.
  std::uint64_t BytesRead() const {
    const std::string io = ReadText("/proc/" + std::to_string(pid_) + "/io");
    const auto at = io.find("rchar:");
    return at == std::string::npos ? 0 : std::strtoull(io.c_str() + at + 6, nullptr, 10);
  }

  struct Update {
    std::int64_t bytes = 0;
    std::string text;  // kept only when tracing
    Clock::time_point lastByte{};
    bool ended = false;
  };

  // Collects output until the process waits on its terminal having read at
  // least `readAtLeast` bytes, or until its side of the pty is closed.
  Update AwaitUpdate(std::uint64_t readAtLeast, Clock::time_point since) {
    Update update;
    update.lastByte = since;
    const auto deadline = Clock::now() + kStepDeadline;
    for (;;) {
      if (Drain(kQuietPollMs, update))
        continue;
      if (update.ended || Clock::now() > deadline)
        break;
      if (!Waiting(readAtLeast))
        continue;
      if (Drain(kConfirmMs, update))
        continue;
      if (update.ended || Waiting(readAtLeast))
        break;
    }
    if (!update.ended && Clock::now() > deadline) {
      std::fprintf(stderr, "pty_runner: no complete update within the deadline\n");
      std::exit(1);
    }
    return update;
  }

  // Writes `quit`, reads to the end and reaps; returns the peak RSS in KiB.
  long Finish(std::string_view quit) {
    Write(quit);
    Update rest;
    const auto deadline = Clock::now() + kExitDeadline;
    while (!rest.ended && Clock::now() < deadline)
      Drain(kQuietPollMs * 10, rest);
    if (!rest.ended)
      kill(pid_, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid_, &status, 0, &usage);
    reaped_ = true;
    if (!rest.ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "pty_runner: program did not end cleanly\n");
      std::exit(1);
    }
    return usage.ru_maxrss;
  }

 private:
  [[noreturn]] static void Exec(const std::string& program) {
    static char term[] = "TERM=xterm-256color";
    static char lang[] = "LANG=C.UTF-8";
    static char path[] = "PATH=/usr/bin:/bin";
    static char home[] = "HOME=/nonexistent";
    char* environment[] = {term, lang, path, home, nullptr};
    std::vector<char> name(program.begin(), program.end());
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};
    execve(name.data(), argv, environment);
    _exit(127);
  }

  // Reads what is there within `waitMs`; true when bytes arrived.
  bool Drain(int waitMs, Update& update) {
    pollfd fd{master_, POLLIN, 0};
    const int ready = poll(&fd, 1, waitMs);
    if (ready <= 0)
      return false;
    std::array<char, 65536> buffer;
    const ssize_t n = read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      update.bytes += n;
      update.lastByte = Clock::now();
      if (keepText_)
        update.text.append(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR)
      return false;
    update.ended = true;  // EIO: the slave side is closed
    return false;
  }

  bool Waiting(std::uint64_t readAtLeast) const {
    return SleepsOnTerminal() && BytesRead() >= readAtLeast;
  }

  bool IsTerminal(long fd) const {
    std::array<char, 256> target{};
    const std::string link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), target.data(), target.size() - 1);
    if (n <= 0)
      return false;
    const std::string_view name(target.data(), static_cast<std::size_t>(n));
    return name.starts_with("/dev/pts/") || name == "/dev/tty";
  }

  bool PollsTerminal(unsigned long address, unsigned long count) const {
    std::array<pollfd, 8> fds{};
    count = std::min<unsigned long>(count, fds.size());
    iovec local{fds.data(), count * sizeof(pollfd)};
    iovec remote{reinterpret_cast<void*>(address), count * sizeof(pollfd)};
    if (process_vm_readv(pid_, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(local.iov_len))
      return false;
    return std::any_of(fds.begin(), fds.begin() + static_cast<long>(count),
                       [this](const pollfd& p) { return IsTerminal(p.fd); });
  }

  bool SleepsOnTerminal() const {
    const std::string proc = "/proc/" + std::to_string(pid_);
    const std::string stat = ReadText(proc + "/stat");
    const auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size() || stat[nameEnd + 2] != 'S')
      return false;
    std::istringstream call(ReadText(proc + "/syscall"));
    long number = -1;
    std::string first;
    std::string second;
    if (!(call >> number >> first >> second))
      return false;
    const unsigned long arg0 = std::strtoul(first.c_str(), nullptr, 16);
    const unsigned long arg1 = std::strtoul(second.c_str(), nullptr, 16);
    if (number == SYS_read)
      return IsTerminal(static_cast<long>(arg0));
    if (number == SYS_ppoll || IsPlainPoll(number))
      return PollsTerminal(arg0, arg1);
    // Descriptor sets are not looked into: a select is taken as the wait.
    return number == SYS_pselect6 || IsPlainSelect(number);
  }

  static bool IsPlainPoll([[maybe_unused]] long number) {
#ifdef SYS_poll
    return number == SYS_poll;
#else
    return false;
#endif
  }

  static bool IsPlainSelect([[maybe_unused]] long number) {
#ifdef SYS_select
    return number == SYS_select;
#else
    return false;
#endif
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  bool keepText_ = false;
  Clock::time_point started_;
};

struct Stats {
  double median = 0;
  double p90 = 0;
  double max = 0;
};

Stats Summarise(std::vector<double> values) {
  Stats stats;
  if (values.empty())
    return stats;
  std::sort(values.begin(), values.end());
  const auto at = [&values](double q) {
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
  };
  stats.median = at(0.5);
  stats.p90 = at(0.9);
  stats.max = values.back();
  return stats;
}

enum class StepKind { Char, FocusMove, Recompute };

const char* KindName(StepKind kind) {
  switch (kind) {
    case StepKind::Char:
      return "character";
    case StepKind::FocusMove:
      return "focus";
    case StepKind::Recompute:
      return "recompute";
  }
  return "?";
}

// Control characters as ^X, for the trace.
std::string Printable(std::string_view bytes) {
  std::string shown;
  for (char ch : bytes) {
    if (ch >= ' ' || ch < 0)
      shown += ch;
    else
      shown += {'^', static_cast<char>(ch + 64)};
  }
  return shown;
}

struct Step {
  std::string keys;
  StepKind kind;
};

constexpr std::string_view kTab = "\t";
constexpr std::string_view kEnter = "\r";
// Cursor keys as xterm sends them once curses has switched the keypad to
// application mode, the only form its terminal description names.
constexpr std::string_view kUp = "\033OA";
constexpr std::string_view kDown = "\033OB";
constexpr std::string_view kBackTab = "\033[Z";
constexpr std::string_view kAltX = "\033x";
constexpr std::string_view kCtrlD = "\004";

void AddTyped(std::vector<Step>& steps, std::string_view text) {
  for (char ch : text)
    steps.push_back({std::string(1, ch), StepKind::Char});
}

// Thirty rows, each a symbol, Tab, a count and Enter. A row's number field
// holds a count from the start, so leaving either field with a new value
// recomputes. Every third row then moves the focus with Tab and Shift+Tab over
// an unchanged field and back (focus moves alone). Every fifth row instead runs
// a digit on from the symbol into the count and leaves it downwards; Up, Down
// and Shift+Tab then bring the focus to the next row's element field.
std::vector<Step> CompositionSession() {
  constexpr std::string_view kSymbols[] = {"c",  "h",  "o",  "n",   "s",   "p",  "na", "cl",
                                           "fe", "k",  "ca", "ala", "gly", "me", "ph", "cu",
                                           "zn", "br", "i",  "mg",  "lys", "et", "f",  "si"};
  std::vector<Step> steps;
  for (int row = 0; row < 30; ++row) {
    const std::string_view symbol = kSymbols[row % std::size(kSymbols)];
    // From 2: a count of 1 is what a new row holds, and would not recompute.
    const std::string count = std::to_string(row + 2);
    AddTyped(steps, symbol);
    if (row % 5 == 4) {
      steps.push_back({count.substr(0, 1), StepKind::Recompute});
      AddTyped(steps, std::string_view(count).substr(1));
      steps.push_back({std::string(kDown), StepKind::Recompute});
      steps.push_back({std::string(kUp), StepKind::FocusMove});
      steps.push_back({std::string(kDown), StepKind::FocusMove});
      steps.push_back({std::string(kBackTab), StepKind::FocusMove});
      continue;
    }
    steps.push_back({std::string(kTab), StepKind::Recompute});
    AddTyped(steps, count);
    steps.push_back({std::string(kEnter), StepKind::Recompute});
    if (row % 3 == 1) {
      steps.push_back({std::string(kTab), StepKind::FocusMove});
      steps.push_back({std::string(kBackTab), StepKind::FocusMove});
    }
  }
  return steps;
}

struct StepResult {
  StepKind kind;
  bool tab;  // the key was Tab
  double latencyMs;
  std::int64_t bytes;
};

struct SessionResult {
  std::vector<StepResult> steps;
  long peakRssKiB = 0;
};

SessionResult RunSession(const std::string& program, std::string_view quit, bool trace) {
  Child child(program, kSessionSize);
  child.KeepText(trace);
  child.AwaitUpdate(0, child.Started());
  SessionResult result;
  for (const Step& step : CompositionSession()) {
    const std::uint64_t readAtLeast = child.BytesRead() + step.keys.size();
    const auto written = Clock::now();
    child.Write(step.keys);
    const Child::Update update = child.AwaitUpdate(readAtLeast, written);
    const double latency = Milliseconds(update.lastByte - written);
    result.steps.push_back({step.kind, step.keys == kTab, latency, update.bytes});
    if (trace) {
      std::fprintf(stderr, "%-6s %-10s %8.3f ms  %6lld bytes  %s\n", Printable(step.keys).c_str(),
                   KindName(step.kind), latency, static_cast<long long>(update.bytes),
                   Printable(update.text).c_str());
    }
  }
  result.peakRssKiB = child.Finish(quit);
  return result;
}

struct StartupResult {
  double ms;
  std::int64_t bytes;
};

StartupResult RunStartup(const std::string& program, std::string_view quit) {
  Child child(program, kStartupSize);
  const Child::Update frame = child.AwaitUpdate(0, child.Started());
  const StartupResult result{Milliseconds(frame.lastByte - child.Started()), frame.bytes};
  child.Finish(quit);
  return result;
}

struct Row {
  std::string figure;
  std::string value;
  std::string floor;
  std::string ratio;
  std::string target;
  std::string verdict;
};

std::string Fixed(double value, int decimals, std::string_view unit) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.*f%s%.*s", decimals, value, unit.empty() ? "" : " ",
                static_cast<int>(unit.size()), unit.data());
  return text.data();
}

std::string Verdict(bool met) {
  return met ? "met" : "MISSED";
}

Row RatioRow(std::string figure, double value, double floor, int decimals, std::string_view unit,
             double maxRatio) {
  const double ratio = value / floor;
  return {std::move(figure),    Fixed(value, decimals, unit),    Fixed(floor, decimals, unit),
          Fixed(ratio, 2, "x"), "<= " + Fixed(maxRatio, 1, "x"), Verdict(ratio <= maxRatio)};
}

Row InfoRow(std::string figure, double value, std::optional<double> floor, int decimals,
            std::string_view unit) {
  Row row{std::move(figure), Fixed(value, decimals, unit), "-", "-", "-", "-"};
  if (floor) {
    row.floor = Fixed(*floor, decimals, unit);
    row.ratio = Fixed(value / *floor, 2, "x");
  }
  return row;
}

Row LimitRow(std::string figure, double value, std::optional<double> floor, double limit,
             std::string_view unit) {
  Row row = InfoRow(std::move(figure), value, floor, 0, unit);
  row.target = "<= " + Fixed(limit, 0, unit);
  row.verdict = Verdict(value <= limit);
  return row;
}

std::vector<double> Pick(const std::vector<SessionResult>& sessions, std::optional<StepKind> kind,
                         bool bytes) {
  std::vector<double> values;
  for (const SessionResult& session : sessions) {
    for (const StepResult& step : session.steps) {
      if (!kind || step.kind == *kind)
        values.push_back(bytes ? static_cast<double>(step.bytes) : step.latencyMs);
    }
  }
  return values;
}

// Bytes of the focus moves made with Tab.
std::vector<double> TabMoveBytes(const std::vector<SessionResult>& sessions) {
  std::vector<double> values;
  for (const SessionResult& session : sessions) {
    for (const StepResult& step : session.steps) {
      if (step.kind == StepKind::FocusMove && step.tab)
        values.push_back(static_cast<double>(step.bytes));
    }
  }
  return values;
}

// Latencies of the last `count` steps of `kind` in each session.
std::vector<double> PickLast(const std::vector<SessionResult>& sessions, StepKind kind,
                             std::size_t count) {
  std::vector<double> values;
  for (const SessionResult& session : sessions) {
    std::vector<double> ofKind;
    for (const StepResult& step : session.steps) {
      if (step.kind == kind)
        ofKind.push_back(step.latencyMs);
    }
    const std::size_t first = ofKind.size() > count ? ofKind.size() - count : 0;
    values.insert(values.end(), ofKind.begin() + static_cast<long>(first), ofKind.end());
  }
  return values;
}

struct Options {
  std::string quantora;
  std::string floorFrame;
  std::string floorEcho;
  // Explanatory floors, each optional.
  std::string floorFrameCxx;
  std::string floorFrameCups;
  std::string floorSpread;
  int startupRuns = 40;
  int sessionRuns = 5;
  bool trace = false;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  std::vector<std::string> programs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--floor-cxx" && i + 1 < argc) {
      options.floorFrameCxx = argv[++i];
    } else if (arg == "--floor-cups" && i + 1 < argc) {
      options.floorFrameCups = argv[++i];
    } else if (arg == "--floor-spread" && i + 1 < argc) {
      options.floorSpread = argv[++i];
    } else if (arg == "--startup-runs" && i + 1 < argc) {
      options.startupRuns = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--session-runs" && i + 1 < argc) {
      options.sessionRuns = std::max(1, std::atoi(argv[++i]));
    } else {
      programs.emplace_back(arg);
    }
  }
  if (programs.size() != 3)
    return std::nullopt;
  options.quantora = programs[0];
  options.floorFrame = programs[1];
  options.floorEcho = programs[2];
  return options;
}

// The same start-up must write the same bytes; a difference means the
// completion test cut a frame short or the program drew more than one.
void WarnIfVaries(const std::vector<double>& values, const char* what) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  if (low != values.end() && *low != *high) {
    std::fprintf(stderr, "pty_runner: %s varied from %.0f to %.0f bytes\n", what, *low, *high);
  }
}

// One start-up of an optional floor; nothing when none was given.
void AddStartup(const std::string& floor, std::vector<double>& into) {
  if (!floor.empty())
    into.push_back(RunStartup(floor, "q").ms);
}

std::vector<Row> Measure(const Options& options) {
  std::vector<double> startMs;
  std::vector<double> floorStartMs;
  std::vector<double> cxxStartMs;
  std::vector<double> cupsStartMs;
  std::vector<double> frameBytes;
  std::vector<double> floorFrameBytes;
  // Interleaved, so that a drift of the machine falls on all alike.
  for (int run = 0; run < options.startupRuns; ++run) {
    const StartupResult program = RunStartup(options.quantora, kAltX);
    const StartupResult floor = RunStartup(options.floorFrame, "q");
    AddStartup(options.floorFrameCxx, cxxStartMs);
    AddStartup(options.floorFrameCups, cupsStartMs);
    startMs.push_back(program.ms);
    frameBytes.push_back(static_cast<double>(program.bytes));
    floorStartMs.push_back(floor.ms);
    floorFrameBytes.push_back(static_cast<double>(floor.bytes));
  }
  WarnIfVaries(frameBytes, "the program's first frame");
  WarnIfVaries(floorFrameBytes, "the floor's first frame");
  std::vector<SessionResult> sessions;
  std::vector<SessionResult> floorSessions;
  std::vector<SessionResult> spreadSessions;
  for (int run = 0; run < options.sessionRuns; ++run) {
    sessions.push_back(RunSession(options.quantora, kAltX, options.trace && run == 0));
    floorSessions.push_back(RunSession(options.floorEcho, kCtrlD, false));
    if (!options.floorSpread.empty())
      spreadSessions.push_back(RunSession(options.floorSpread, kCtrlD, false));
  }

  const Stats start = Summarise(startMs);
  const Stats floorStart = Summarise(floorStartMs);
  const Stats latency = Summarise(Pick(sessions, std::nullopt, false));
  const Stats floorLatency = Summarise(Pick(floorSessions, std::nullopt, false));
  const Stats recompute = Summarise(Pick(sessions, StepKind::Recompute, false));
  // Two recomputes a row: the last ten are those of rows 26 to 30.
  const Stats lateRecompute = Summarise(PickLast(sessions, StepKind::Recompute, 10));
  const Stats typedBytes = Summarise(Pick(sessions, StepKind::Char, true));
  const Stats floorKeyBytes = Summarise(Pick(floorSessions, std::nullopt, true));
  const Stats focusBytes = Summarise(Pick(sessions, StepKind::FocusMove, true));
  const Stats tabBytes = Summarise(TabMoveBytes(sessions));
  const Stats recomputeBytes = Summarise(Pick(sessions, StepKind::Recompute, true));
  std::vector<double> rss;
  std::vector<double> floorRss;
  for (const auto& s : sessions)
    rss.push_back(static_cast<double>(s.peakRssKiB) / 1024.0);
  for (const auto& s : floorSessions)
    floorRss.push_back(static_cast<double>(s.peakRssKiB) / 1024.0);

  // The form is a C++ program linked as Debian links one: its goal is set
  // beside the bare frame of such a program, whose start pays the shared C++
  // runtime's own relocations too; the plain C frame stays in the table.
  std::vector<Row> rows;
  if (!cxxStartMs.empty()) {
    const double cxxFloor = Summarise(cxxStartMs).median;
    rows.push_back(RatioRow("start-up 80x25, median", start.median, cxxFloor, 2, "ms", 1.5));
    rows.push_back(InfoRow("  beside the C frame", start.median, floorStart.median, 2, "ms"));
    rows.push_back(InfoRow("  floor + C++ runtime, median", cxxFloor, floorStart.median, 2, "ms"));
  } else {
    rows.push_back(
        RatioRow("start-up 80x25, median", start.median, floorStart.median, 2, "ms", 1.5));
  }
  rows.push_back(InfoRow("start-up 80x25, p90", start.p90, floorStart.p90, 2, "ms"));
  if (!cupsStartMs.empty()) {
    rows.push_back(InfoRow("  floor + C++ runtime + libcups", Summarise(cupsStartMs).median,
                           floorStart.median, 2, "ms"));
  }
  const std::vector<Row> more = {
      RatioRow("key latency 80x43, median", latency.median, floorLatency.median, 3, "ms", 1.3),
      InfoRow("key latency 80x43, p90", latency.p90, floorLatency.p90, 3, "ms"),
      InfoRow("key latency, recompute median", recompute.median, floorLatency.median, 3, "ms"),
      InfoRow("key latency, recompute p90", recompute.p90, floorLatency.p90, 3, "ms"),
      InfoRow("key latency, recompute rows 26-30", lateRecompute.median, floorLatency.median, 3,
              "ms"),
  };
  rows.insert(rows.end(), more.begin(), more.end());
  if (!spreadSessions.empty()) {
    const Stats spread = Summarise(Pick(spreadSessions, std::nullopt, false));
    rows.push_back(
        InfoRow("  floor writing 30 lines a key", spread.median, floorLatency.median, 3, "ms"));
    rows.push_back(
        InfoRow("  recompute rows 26-30 / that", lateRecompute.median, spread.median, 3, "ms"));
  }
  const std::vector<Row> rest = {
      InfoRow("bytes, first frame 80x25", Summarise(frameBytes).median,
              Summarise(floorFrameBytes).median, 0, "B"),
      LimitRow("bytes, typed character median", typedBytes.median, floorKeyBytes.median, 64, "B"),
      LimitRow("bytes, typed character max", typedBytes.max, floorKeyBytes.max, 64, "B"),
      InfoRow("bytes, focus move (Tab) median", tabBytes.median, std::nullopt, 0, "B"),
      InfoRow("bytes, any focus move median", focusBytes.median, std::nullopt, 0, "B"),
      InfoRow("bytes, recompute median", recomputeBytes.median, std::nullopt, 0, "B"),
      InfoRow("bytes, recompute max", recomputeBytes.max, std::nullopt, 0, "B"),
      InfoRow("peak RSS, 30-row session", Summarise(rss).max, Summarise(floorRss).max, 2, "MiB"),
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: %s [--startup-runs N] [--session-runs N] [--trace] [--floor-cxx P] "
                 "[--floor-cups P] [--floor-spread P] QUANTORA FLOOR_FRAME FLOOR_ECHO\n",
                 argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  for (const Row& row : Measure(*options)) {
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", row.figure.c_str(), row.value.c_str(),
                row.floor.c_str(), row.ratio.c_str(), row.target.c_str(), row.verdict.c_str());
  }
  return 0;
}

#include "tmux_pane.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace term::testing {
namespace {

namespace fs = std::filesystem;

}  // namespace

PaneOptions OnTerminal(const char* term, std::string demoArgs) {
  PaneOptions options;
  options.term = term;
  options.demoArgs = std::move(demoArgs);
  return options;
}

DemoPane::DemoPane(const PaneOptions& options) {
  static int serial = 0;
  socket_ = "quantora-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  dir_ = fs::temp_directory_path() / socket_;
  fs::create_directories(dir_);
  std::ofstream(dir_ / "tmux.conf") << "set -g remain-on-exit on\nset -g status off\n";
  // A loaded test machine (the sanitizer build, tests in parallel) can hand a
  // mouse report or key sequence over in parts: a longer escape delay keeps
  // the parts of one sequence together.
  // No console mouse server answers inside tmux: keep curses from asking
  // one (libgpm) under TERM=linux. The slow unwinder lets the suppressions
  // see through libraries without frame pointers.
  const std::string demo =
      "env ESCDELAY=200 NCURSES_GPM_TERMS= LSAN_OPTIONS=suppressions=" +
      Quote(LSAN_SUPPRESSIONS_PATH) + ":fast_unwind_on_malloc=0 LC_ALL=" + options.locale +
      " TERM=" + options.term + " " + options.environment + " " + Quote(TERMINAL_DEMO_PATH) +
      " --pid-file " + Path("pid") + " " + options.demoArgs;
  testsupport::PaneScriptOptions scriptOptions;
  scriptOptions.jobControl = options.jobControl;
  scriptOptions.ignoreStop = options.ignoreStop;
  const std::string script = testsupport::PaneScript(demo, dir_, scriptOptions);
  Tmux("new-session -d -s demo -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.lines) + " " + Quote("exec bash --norc -c " + Quote(script)));
  socketPath_ = Tmux("display-message -p '#{socket_path}'");
  if (!socketPath_.empty() && socketPath_.back() == '\n')
    socketPath_.pop_back();
}

DemoPane::~DemoPane() {
  Tmux("kill-server");
  std::error_code ignored;
  // The server leaves its socket behind.
  if (!socketPath_.empty() && fs::path(socketPath_).filename() == socket_)
    fs::remove(socketPath_, ignored);
  fs::remove_all(dir_, ignored);
}

std::string DemoPane::Tmux(const std::string& arguments) const {
  return RunCommand("LC_ALL=C.UTF-8 tmux -u -L " + socket_ + " -f " + Path("tmux.conf") + " " +
                    arguments + " 2>&1");
}

std::string DemoPane::Screen() const {
  return Tmux("capture-pane -p -t demo");
}

std::string DemoPane::ScreenWithColors() const {
  return Tmux("capture-pane -p -e -t demo");
}

std::string DemoPane::Display(const std::string& format) const {
  return Tmux("display-message -p -t demo " + Quote(format));
}

bool DemoPane::WaitForScreen(const std::string& text) const {
  return PollUntil([&] { return Screen().find(text) != std::string::npos; });
}

void DemoPane::Type(const std::string& text) const {
  Tmux("send-keys -t demo -l " + Quote(text));
}

void DemoPane::Keys(const std::string& names) const {
  Tmux("send-keys -t demo " + names);
}

void DemoPane::Bytes(const std::string& hex) const {
  Tmux("send-keys -t demo -H " + hex);
}

bool DemoPane::WaitForFile(const std::string& name) const {
  return PollUntil([&] { return fs::exists(dir_ / name); });
}

std::string DemoPane::File(const std::string& name) const {
  return ReadFile(dir_ / name);
}

pid_t DemoPane::DemoPid() const {
  if (!PollUntil([&] { return !File("pid").empty(); }))
    return -1;
  return static_cast<pid_t>(std::stol(File("pid")));
}

std::string DemoPane::Path(const std::string& name) const {
  return Quote((dir_ / name).string());
}

}  // namespace term::testing

#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/shell.h"

namespace term::testing {

using testsupport::PollUntil;
using testsupport::Quote;
using testsupport::ReadFile;
using testsupport::RunCommand;
using testsupport::TmuxAvailable;

struct PaneOptions {
  std::string term = "xterm-256color";
  std::string demoArgs;
  std::string locale = "C.UTF-8";
  int columns = 80;
  int lines = 25;
  // Runs the demo as a job of its own so that Ctrl+Z stops it; the script
  // then records the terminal modes and brings it back with fg.
  bool jobControl = false;
  // Starts the demo with SIGTSTP ignored, as a caller does that forbids stopping.
  bool ignoreStop = false;
  // Extra `NAME=value` words for env in front of the demo.
  std::string environment;
};

PaneOptions OnTerminal(const char* term, std::string demoArgs = {});

// One tmux server of its own running the demo in a pane. The pane's script
// records `stty -g` before and after the demo and the demo's exit status, then
// waits on the terminal so that the pane's modes can still be read.
class DemoPane {
 public:
  explicit DemoPane(const PaneOptions& options);
  DemoPane(const DemoPane&) = delete;
  DemoPane& operator=(const DemoPane&) = delete;
  ~DemoPane();

  std::string Tmux(const std::string& arguments) const;
  std::string Screen() const;
  std::string ScreenWithColors() const;
  std::string Display(const std::string& format) const;
  bool WaitForScreen(const std::string& text) const;

  void Type(const std::string& text) const;   // literally
  void Keys(const std::string& names) const;  // tmux key names
  void Bytes(const std::string& hex) const;   // raw bytes in hex

  bool WaitForFile(const std::string& name) const;
  std::string File(const std::string& name) const;
  const std::filesystem::path& Dir() const { return dir_; }
  pid_t DemoPid() const;

 private:
  std::string Path(const std::string& name) const;

  std::string socket_;
  std::string socketPath_;
  std::filesystem::path dir_;
};

}  // namespace term::testing

// SPDX-License-Identifier: MIT
#include "support/shell.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

// Helps tests run shell commands, wait for conditions and read back files. Quoting makes a text
// one shell word, and the pane script uses it for its file paths. The locale check searches the
// output of a command run through the same pipe helper as the tests' own commands.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  // A failed start looks the same as a command without output.
  if (pipe == nullptr)
    return output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  // The exit status is dropped; a caller that needs it has the command print it.
  pclose(pipe);
  return output;
}

bool TmuxAvailable() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
  constexpr auto kPollInterval = std::chrono::milliseconds(20);
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The condition is tested before the clock, so it is called at least once even with a zero
  // deadline.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool LocaleAvailable(const std::string& name) {
  std::stringstream in(RunCommand("locale -a 2>/dev/null"));
  std::string line;
  while (std::getline(in, line)) {
    if (line == name)
      return true;
  }
  return false;
}

std::string PaneScript(const std::string& command, const std::filesystem::path& dir,
                       const PaneScriptOptions& options) {
  const auto path = [&dir](const char* name) { return Quote((dir / name).string()); };
  std::string script = "ulimit -c 0; stty -g > " + path("before") + "; ";
  if (options.ignoreStop)
    script += "trap '' TSTP; ";
  if (options.jobControl) {
    script += "set -m; " + command + "; stty -g > " + path("stopped.part") + "; mv " +
              path("stopped.part") + " " + path("stopped") + "; " +
              (options.waitBeforeResume ? "read -r _; " : "") + "fg; ";
  } else {
    script += command + "; ";
  }
  return script + "echo $? > " + path("status.part") + "; stty -g > " + path("after") + "; mv " +
         path("status.part") + " " + path("status") +
         "; IFS= read -r typed; printf %s \"$typed\" > " + path("typed.part") + "; mv " +
         path("typed.part") + " " + path("typed") + "; read -r _";
}

}  // namespace testsupport

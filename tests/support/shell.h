// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

// Shell and polling helpers of the tests that run programs and tools.
namespace testsupport {

// Quotes `text` for the shell.
std::string Quote(const std::string& text);
// Runs a shell command and returns its standard output.
std::string RunCommand(const std::string& command);
bool TmuxAvailable();
// Calls `done` every 20 ms until it is true; false when `deadline` passed first.
// The default is generous for the sanitizer build on a loaded machine: a
// passing wait ends at the first poll that sees its condition.
bool PollUntil(const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(15));
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// True when `locale -a` lists `name` (as it spells it: "de_DE.utf8").
bool LocaleAvailable(const std::string& name);

// How a pane runs its program.
struct PaneScriptOptions {
  // Run as a job of a job-control shell: after Ctrl+Z the shell records the
  // modes in "stopped", then (after one line of input when `waitBeforeResume`)
  // resumes the program with fg.
  bool jobControl = false;
  bool waitBeforeResume = false;
  // Ignore SIGTSTP, as a parent shell may.
  bool ignoreStop = false;
};

// The shell script of a tmux pane around `command`: it records `stty -g` in
// `dir`/before and `dir`/after, the exit status in `dir`/status (written last,
// so its presence means the rest is there), then records the first line
// typed after the program in `dir`/typed, as the shell reads it, and waits for
// one more line so that the pane's modes can still be read.
std::string PaneScript(const std::string& command, const std::filesystem::path& dir,
                       const PaneScriptOptions& options);

}  // namespace testsupport

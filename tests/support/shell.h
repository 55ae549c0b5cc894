#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

// Shell and polling helpers of the end-to-end tests.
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

}  // namespace testsupport

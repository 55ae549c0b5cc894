// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cli_test {

// What one run of the built program left behind.
struct RunResult {
  std::string out;  // standard output, when it went to a file
  std::string err;
  int status = -1;  // the exit status, or 128 + the signal that ended it
};

struct RunOptions {
  std::string input;                     // standard input
  std::filesystem::path inputPath;       // standard input from this file instead
  std::filesystem::path outputPath;      // standard output to this file instead (/dev/full)
  bool outputToClosedPipe = false;       // standard output a pipe nobody reads
  std::vector<std::string> environment;  // NAME=value or NAME (removed) over the test's own
  bool withoutTerminal = false;          // in a session of its own: no controlling terminal

  RunOptions& WithInput(std::string text) {
    input = std::move(text);
    return *this;
  }
  RunOptions& WithInputFrom(std::filesystem::path path) {
    inputPath = std::move(path);
    return *this;
  }
  RunOptions& WithOutputTo(std::filesystem::path path) {
    outputPath = std::move(path);
    return *this;
  }
  RunOptions& WithoutTerminal() {
    withoutTerminal = true;
    return *this;
  }
  RunOptions& WithClosedPipe() {
    outputToClosedPipe = true;
    return *this;
  }
  RunOptions& WithEnvironment(std::vector<std::string> settings) {
    environment = std::move(settings);
    return *this;
  }
};

// Runs the quantora binary with `arguments` and waits for it.
RunResult RunQuantora(const std::vector<std::string>& arguments, const RunOptions& options = {});

// The run as a shell would show it, for a test's trace: "quantora '-m' 'H2O'".
std::string CommandText(const std::vector<std::string>& arguments);

// A directory of its own under the system's temporary directory, removed with the object.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);

// Whether the system has the locale `name` ("de_DE.UTF-8").
bool HasLocale(const char* name);

// The parts of `text` between the separators: lines, or a line's TSV fields;
// an empty part after a last separator.
std::vector<std::string> Split(const std::string& text, char separator);
// The lines of `text` without their "\n" (a last line without one too).
std::vector<std::string> LinesOf(const std::string& text);
// The tab-separated fields of a line, empty ones included.
std::vector<std::string> FieldsOf(const std::string& line);

}  // namespace cli_test

// SPDX-License-Identifier: MIT
#include "quantora_run.h"

#include <fcntl.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/shell.h"

// Starts the program as a child process with its standard streams redirected, waits for it, and
// returns its exit status and what it wrote. RunQuantora collects the redirections as spawn
// actions, builds the argument and environment arrays from strings that must outlive the spawn,
// and reads the captured files once the child has ended. Those files lie in a directory that
// vanishes when the call returns, so the result carries their bytes and not their paths.
extern char** environ;

namespace cli_test {
namespace fs = std::filesystem;

namespace {

// The test's environment with LC_ALL=C.UTF-8, then each of `overrides`
// (NAME=value, or NAME alone to remove it), in place of what it had under
// those names.
std::vector<std::string> Environment(const std::vector<std::string>& overrides) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    result.emplace_back(*entry);
  }
  std::vector<std::string> settings{"LC_ALL=C.UTF-8"};
  settings.insert(settings.end(), overrides.begin(), overrides.end());
  for (const std::string& setting : settings) {
    const bool removal = setting.find('=') == std::string::npos;
    // The name keeps its "=" so that only the exact variable matches: removing PRINTER erases
    // "PRINTER=x" but not "PRINTER_2=x".
    const std::string name = removal ? setting + "=" : setting.substr(0, setting.find('=') + 1);
    std::erase_if(result, [&](const std::string& kept) { return kept.starts_with(name); });
    if (!removal) {
      result.push_back(setting);
    }
  }
  return result;
}

// The pointers lead into `strings`, which must stay alive and unchanged while they are used;
// posix_spawn needs the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) {
    pointers.push_back(s.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (fs::temp_directory_path() / "quantora-cli-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WriteWholeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string CommandText(const std::vector<std::string>& arguments) {
  std::string text = "quantora";
  for (const std::string& argument : arguments) {
    text += " '" + argument + "'";
  }
  return text;
}

RunResult RunQuantora(const std::vector<std::string>& arguments, const RunOptions& options) {
  const TemporaryDirectory dir;
  const fs::path inputPath = options.inputPath.empty() ? dir.path() / "in" : options.inputPath;
  if (options.inputPath.empty()) {
    WriteWholeFile(inputPath, options.input);
  }
  const fs::path outPath = options.outputPath.empty() ? dir.path() / "out" : options.outputPath;
  const fs::path errPath = dir.path() / "err";

  int pipeEnds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
  if (options.outputToClosedPipe) {
    if (pipe(pipeEnds) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // With the read end closed before the spawn, the pipe has no reader and the child's first
    // write to it fails.
    close(pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);

  std::vector<std::string> argv{QUANTORA_PATH};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = Environment(options.environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envpPointers = Pointers(envp);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (options.withoutTerminal) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, QUANTORA_PATH, &actions, &attributes, argvPointers.data(),
                                  envpPointers.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (pipeEnds[1] >= 0) {
    close(pipeEnds[1]);
  }
  if (spawned != 0) {
    throw std::runtime_error("posix_spawn failed");
  }
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  RunResult result;
  // A child ended by signal 9 gives 128 + 9 = 137.
  result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  // Only the capture file is read back: /dev/full would yield zero bytes without end.
  if (options.outputPath.empty() && !options.outputToClosedPipe) {
    result.out = testsupport::ReadFile(outPath);
  }
  result.err = testsupport::ReadFile(errPath);
  return result;
}

bool HasLocale(const char* name) {
  locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
  if (locale == nullptr) {
    return false;
  }
  freelocale(locale);
  return true;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::vector<std::string> FieldsOf(const std::string& line) {
  return Split(line, '\t');
}

}  // namespace cli_test

// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/shell.h"

namespace testsupport {

// What one run of a data generator (a CMake script) left behind.
struct GeneratorRun {
  std::string output;  // standard output and error
  bool succeeded = false;
  bool wroteOutput = false;
  std::string generated;
};

// A fixture with a folder of its own for a generator's input and output files.
class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quantora-generator-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs `script` with the -D definitions `definitions`, which name `output`.
  GeneratorRun RunGenerator(const std::string& definitions, const char* script,
                            const std::filesystem::path& output) {
    std::filesystem::remove(output);
    const std::string command = Quote(QUANTORA_CMAKE_COMMAND) + " " + definitions + " -P " +
                                Quote(script) + " 2>&1; echo \"status=$?\"";
    GeneratorRun run;
    run.output = RunCommand(command);
    run.succeeded = run.output.ends_with("status=0\n");
    run.wroteOutput = std::filesystem::exists(output);
    run.generated = ReadFile(output);
    return run;
  }

  std::filesystem::path dir_;
};

}  // namespace testsupport

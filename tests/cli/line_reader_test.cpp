// SPDX-License-Identifier: MIT
#include "cli/line_reader.h"

#include "quantora_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cli {
namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    ASSERT_GT(wrote, 0);
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

// Waits until the reader has taken every byte out of the pipe.
void WaitUntilDrained(int fd) {
  int pending = 1;
  while (::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0) {
    std::this_thread::yield();
  }
}

std::vector<std::string> AllLines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) {
    lines.emplace_back(line);
  }
  return lines;
}

// The longest formula line ending in CR LF, its CR the last byte of the
// reader's first 64 KiB read and its LF the first byte of the next.
TEST(LineReaderTest, TheLongestLineEndsInCrLfWhereverTheCrFalls) {
  const std::string longest(chem::kMaxFormulaBytes, 'H');
  const std::size_t before = LineReader::kCapacity - longest.size() - 1;
  std::string first(before % 2, '\n');  // short lines up to the longest one
  while (first.size() < before) {
    first += "N\n";
  }
  first += longest + "\r";
  ASSERT_EQ(first.size(), LineReader::kCapacity);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_GE(::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(LineReader::kCapacity)), 0);
  WriteAll(fds[1], first);
  std::thread rest([&fds] {
    WaitUntilDrained(fds[0]);
    WriteAll(fds[1], "\nH2O\r\n");
    ::close(fds[1]);
  });

  LineReader reader(fds[0]);
  const std::vector<std::string> lines = AllLines(reader);
  rest.join();
  ::close(fds[0]);

  ASSERT_EQ(lines.size(), before / 2 + before % 2 + 2);
  EXPECT_EQ(lines[lines.size() - 3], "N");
  EXPECT_TRUE(lines[lines.size() - 2] == longest)
      << "a line of " << lines[lines.size() - 2].size() << " bytes";
  EXPECT_EQ(lines.back(), "H2O");
  EXPECT_EQ(reader.error(), 0);
}

// Every line the reader gives for `pieces`, written one after the other into
// a pipe, each once the reader has taken the one before.
std::vector<std::string> LinesOf(const std::vector<std::string>& pieces) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::thread writer([&pieces, &fds] {
    for (const std::string& piece : pieces) {
      WriteAll(fds[1], piece);
      WaitUntilDrained(fds[0]);
    }
    ::close(fds[1]);
  });
  LineReader reader(fds[0]);
  std::vector<std::string> lines = AllLines(reader);
  writer.join();
  ::close(fds[0]);
  return lines;
}

struct MarkCase {
  const char* what;
  std::vector<std::string> pieces;
  std::vector<std::string> lines;
};

const MarkCase kMarkCases[] = {
    {"at the start", {"\xEF\xBB\xBFH2O\nNaCl\n"}, {"H2O", "NaCl"}},
    {"before CR LF", {"\xEF\xBB\xBFH2O\r\n"}, {"H2O"}},
    {"alone", {"\xEF\xBB\xBF"}, {}},
    {"before a blank line", {"\xEF\xBB\xBF\nH2O\n"}, {"", "H2O"}},
    {"in three reads", {"\xEF", "\xBB", "\xBFH2O\n"}, {"H2O"}},
    {"in two reads, the line after it", {"\xEF\xBB\xBF", "H2O\n"}, {"H2O"}},
    {"a second one stays", {"\xEF\xBB\xBF\xEF\xBB\xBFH2O\n"}, {"\xEF\xBB\xBFH2O"}},
    {"on a later line it stays", {"H2O\n\xEF\xBB\xBFNaCl\n"}, {"H2O", "\xEF\xBB\xBFNaCl"}},
    {"a part of one stays", {"\xEF\xBB", "H2O\n"}, {"\xEF\xBBH2O"}},
    {"a part of one at the end stays", {"\xEF\xBB"}, {"\xEF\xBB"}},
};

TEST(LineReaderTest, AByteOrderMarkAtTheStartIsSkipped) {
  for (const MarkCase& c : kMarkCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinesOf(c.pieces), c.lines);
  }
}

TEST(LineReaderTest, FormulasAfterAByteOrderMarkAreRead) {
  const cli_test::RunResult result = cli_test::RunQuantora(
      {"-m"}, cli_test::RunOptions().WithInput("\xEF\xBB\xBFH2O\r\nNaCl\r\n"));
  EXPECT_EQ(result.out, "18.0153(3)\n58.4425(9)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

}  // namespace
}  // namespace cli

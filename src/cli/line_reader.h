// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "chem/formula.h"

namespace cli {

// Lines of a file descriptor through a buffer of fixed size, so that memory
// does not grow with the input. A line is at most kMaxLine bytes: a longer
// one gives its first kMaxLine bytes (too long for the formula parser, which
// says so) and the rest of it is skipped. A UTF-8 byte order mark at the
// start of the input is skipped: editors on some systems write one.
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = chem::kMaxFormulaBytes + 1;
  static constexpr std::size_t kCapacity = 64 * 1024;

  explicit LineReader(int fd);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its "\n" or "\r\n", valid until the next call;
  // false at the end of the input or after a read error.
  bool Next(std::string_view& line);
  // The errno of a failed read, 0 when none failed.
  int error() const { return error_; }

 private:
  bool FindLine(std::string_view& line);
  void Fill();
  void SkipByteOrderMark();

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool endOfInput_ = false;
  bool atStart_ = true;    // nothing taken from the input yet
  bool skipping_ = false;  // the rest of an overlong line is being dropped
  int error_ = 0;
};

}  // namespace cli

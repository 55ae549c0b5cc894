// SPDX-License-Identifier: MIT
#include "cli/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {
namespace {

// The line without a carriage return before its line end, cut to kMaxLine.
std::string_view Bounded(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line.substr(0, LineReader::kMaxLine);
}

}  // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[kCapacity]) {}

bool LineReader::Next(std::string_view& line) {
  if (atStart_) {
    SkipByteOrderMark();
  }
  for (;;) {
    if (FindLine(line)) {
      return true;
    }
    if (endOfInput_) {
      if (begin_ == end_ || skipping_) {
        begin_ = end_;
        return false;
      }
      line = Bounded(std::string_view(buffer_.get() + begin_, end_ - begin_));
      begin_ = end_;
      return true;
    }
    Fill();
  }
}

// A complete line in the buffer, or the head of an overlong one.
bool LineReader::FindLine(std::string_view& line) {
  while (begin_ < end_) {
    const char* start = buffer_.get() + begin_;
    const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (newline == nullptr) {
      if (skipping_) {
        begin_ = end_;
        return false;
      }
      // Up to kMaxLine bytes may still be a whole line: its last byte can be
      // the CR of a CR LF whose LF the next read brings.
      if (end_ - begin_ <= kMaxLine) {
        return false;
      }
      line = std::string_view(start, kMaxLine);
      begin_ = end_;
      skipping_ = true;
      return true;
    }
    const auto length = static_cast<std::size_t>(newline - start);
    begin_ += length + 1;
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    line = Bounded(std::string_view(start, length));
    return true;
  }
  return false;
}

// Reads on while the input holds a part of the mark alone, so that a mark
// whose bytes come in several reads is seen whole.
void LineReader::SkipByteOrderMark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  atStart_ = false;
  auto unread = [this] { return std::string_view(buffer_.get() + begin_, end_ - begin_); };
  while (!endOfInput_ && unread().size() < kMark.size() && kMark.starts_with(unread())) {
    Fill();
  }
  if (unread().starts_with(kMark)) {
    begin_ += kMark.size();
  }
}

// Moves the unread bytes to the front and reads more behind them.
void LineReader::Fill() {
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.get() + end_, kCapacity - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      error_ = errno;
    }
    endOfInput_ = true;
    return;
  }
}

}  // namespace cli

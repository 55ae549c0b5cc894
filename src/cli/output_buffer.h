// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "printer/printer.h"

namespace cli {

// Bytes for a file descriptor, collected and written in large blocks. The
// first failed write is kept (its errno) and everything after it is dropped,
// so that a full disk or a closed pipe is reported, never silently cut short.
class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 64 * 1024;

  explicit OutputBuffer(int fd);
  // Bytes appended to `text` as they come instead, for a record rendered
  // apart from the output it will join; such a buffer never fails.
  explicit OutputBuffer(std::string& text);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Write(std::string_view bytes);
  // Writes what is held; false when this or an earlier write failed.
  bool Flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }

 private:
  void WriteAll(const char* bytes, std::size_t size);

  int fd_ = -1;
  std::string* text_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  int error_ = 0;
};

// The listing's printer interface over an output buffer: documents follow one
// another with nothing between them.
class BufferPrinter : public printer::Printer {
 public:
  explicit BufferPrinter(OutputBuffer& out) : out_(out) {}
  bool Write(std::string_view text) override;
  bool EndDocument() override;

 private:
  OutputBuffer& out_;
};

}  // namespace cli

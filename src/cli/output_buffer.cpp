// SPDX-License-Identifier: MIT
#include "cli/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

// Gathers bytes into a fixed block and passes them to the descriptor when the block would overflow
// or Flush is called. Bytes still held go out only through Flush, so it must follow the last
// Write. BufferPrinter puts the printer interface on top and reports the buffer's failure state.
OutputBuffer::OutputBuffer(int fd) : fd_(fd), buffer_(new char[kCapacity]) {}

OutputBuffer::OutputBuffer(std::string& text) : text_(&text) {}

void OutputBuffer::Write(std::string_view bytes) {
  if (text_ != nullptr) {
    text_->append(bytes);
    return;
  }
  if (failed()) {
    return;
  }
  if (size_ + bytes.size() > kCapacity) {
    Flush();
  }
  if (bytes.size() >= kCapacity) {
    WriteAll(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

bool OutputBuffer::Flush() {
  if (!failed() && size_ > 0) {
    WriteAll(buffer_.get(), size_);
  }
  size_ = 0;
  return !failed();
}

void OutputBuffer::WriteAll(const char* bytes, std::size_t size) {
  while (size > 0 && !failed()) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0) {
      // An interrupted write is repeated; another error sets error_, which ends the loop.
      if (errno != EINTR) {
        error_ = errno;
      }
      continue;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

bool BufferPrinter::Write(std::string_view text) {
  out_.Write(text);
  return !out_.failed();
}

bool BufferPrinter::EndDocument() {
  return !out_.failed();
}

}  // namespace cli

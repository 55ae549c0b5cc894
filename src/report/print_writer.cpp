// SPDX-License-Identifier: MIT
#include "report/print_writer.h"

#include <charconv>
#include <limits>
#include <string>

namespace report {

// Turns print items into bytes for the printer and keeps count of the column they reach. Text,
// lines, numbers and blanks all go out through `Send`, which updates `column_` only after a
// successful write; `AdvanceTo` works from that column. `EndDocument` goes to the printer
// directly, but shares the `failed_` flag and sets the column back to 1.
bool PrintWriter::Send(std::string_view bytes) {
  if (failed_ || !out_.Write(bytes)) {
    failed_ = true;
    return false;
  }
  const auto lineEnd = bytes.rfind('\n');
  // Counts the bytes on the current line: 3 bytes without a line end at column 9 give 11, so
  // column 12; "ab\ncd" gives 2, so column 3.
  const auto sinceLineStart =
      lineEnd == std::string_view::npos ? bytes.size() + column_ - 1 : bytes.size() - lineEnd - 1;
  column_ = static_cast<std::int16_t>(sinceLineStart + 1);
  return true;
}

bool PrintWriter::AdvanceTo(std::int16_t column) {
  if (column_ > column && !Send("\n")) {
    return false;
  }
  return Blanks(static_cast<std::int16_t>(column - column_));
}

bool PrintWriter::Blanks(std::int16_t count) {
  if (count <= 0) {
    return !failed_;
  }
  return Send(std::string(static_cast<std::size_t>(count), ' '));
}

bool PrintWriter::Text(std::string_view text) {
  return Send(text);
}

bool PrintWriter::Line(std::string_view text) {
  std::string line(text);
  line += '\n';
  return Send(line);
}

bool PrintWriter::Number(std::int32_t value) {
  char digits[16] = {' '};
  // A blank or the sign, the digits and the blank after them always fit.
  static_assert(sizeof digits >= 2 + std::numeric_limits<std::int32_t>::digits10 + 1);
  char* const first = value < 0 ? digits : digits + 1;
  char* last = std::to_chars(first, digits + sizeof digits - 1, value).ptr;
  *last++ = ' ';
  return Send(std::string_view(digits, static_cast<std::size_t>(last - digits)));
}

bool PrintWriter::EndDocument() {
  if (failed_ || !out_.EndDocument()) {
    failed_ = true;
    return false;
  }
  column_ = 1;
  return true;
}

}  // namespace report

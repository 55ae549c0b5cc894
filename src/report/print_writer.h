// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "printer/printer.h"

namespace report {

// Print items over a Printer with the print column tracked: column() is the
// 1-based column the next character lands in. The first failed printer call
// makes this and every later item return false without calling the printer
// again, so a broken listing stops where it broke.
class PrintWriter {
 public:
  explicit PrintWriter(printer::Printer& out) : out_(out) {}

  // Writes blanks up to `column`; when the column is already beyond it, ends
  // the line first.
  bool AdvanceTo(std::int16_t column);
  bool Blanks(std::int16_t count);
  bool Text(std::string_view text);
  bool Line(std::string_view text = {});  // the text, then the line end "\n"
  // A blank (or "-" when negative), the decimal digits, one blank.
  bool Number(std::int32_t value);
  bool EndDocument();

  std::int16_t column() const { return column_; }

 private:
  bool Send(std::string_view bytes);

  printer::Printer& out_;
  std::int16_t column_ = 1;
  bool failed_ = false;
};

}  // namespace report

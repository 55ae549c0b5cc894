// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A cell's look as the terminal shows it: ANSI colour indexes 0..15 (1 red,
// 4 blue, 8..15 bright), -1 for the terminal's default.
struct CellStyle {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// A captured screen, one string of code points and one style per cell.
struct StyledScreen {
  std::vector<std::u32string> text;
  std::vector<std::vector<CellStyle>> style;

  // Style of the cell, default when the line was shorter.
  CellStyle At(int line, int column) const;
};

// Parses what `tmux capture-pane -e -p` prints.
StyledScreen ParseStyledCapture(const std::string& capture);

// Position (0-based line and column, in cells) of the first occurrence of
// `text` on the screen; line -1 when it is not there.
struct CellPosition {
  int line = -1;
  int column = -1;
};
CellPosition Find(const std::string& screen, const std::string& text);

}  // namespace testsupport

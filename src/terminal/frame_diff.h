// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "toolkit/cell_grid.h"

namespace term {

// Where a frame's cells go: the curses screen, or a recording in the tests.
class CellSink {
 public:
  virtual ~CellSink() = default;
  // Blanks the whole terminal screen; it shows nothing known afterwards.
  virtual void Clear() = 0;
  // Draws one cell; false when the terminal did not take it.
  virtual bool Draw(int line, int column, const tk::Cell& cell) = 0;
};

// Remembers what the terminal shows of the frames sent to it, so that each
// frame sends only the cells that changed. Invariant: a cell is known only
// when the sink took exactly that cell; a line is whole only when every cell
// of it is known, and then equals the line of `lastFrame_`.
class FrameDiff {
 public:
  // Sends the cells of `frame` that the terminal of `rows` x `columns` does not
  // show yet, cut to the terminal. After a change of either size, and after
  // Invalidate, the screen is cleared and every cell sent.
  void Send(const tk::CellGrid& frame, int rows, int columns, CellSink& sink);
  // The terminal shows something else now (a resize, a resume).
  void Invalidate() { invalid_ = true; }

 private:
  void Reset(const tk::CellGrid& frame, int rows, int columns, CellSink& sink);
  void SendLine(const tk::CellGrid& frame, int line, int width, CellSink& sink);

  std::vector<std::optional<tk::Cell>> known_;
  std::vector<bool> lineWhole_;
  tk::CellGrid lastFrame_;
  int rows_ = -1;
  int columns_ = -1;
  bool invalid_ = true;
};

}  // namespace term

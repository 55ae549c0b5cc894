// SPDX-License-Identifier: MIT
#include "terminal/frame_diff.h"

#include <algorithm>
#include <span>

namespace term {

// Draws a frame as its difference from what the sink already took. A pending invalidation or a
// changed terminal or frame size first clears the sink and forgets every cell. Then each visible
// line is compared, and the outcome of its draws is what the next call compares against.
void FrameDiff::Send(const tk::CellGrid& frame, int rows, int columns, CellSink& sink) {
  if (invalid_ || rows != rows_ || columns != columns_ || frame.Lines() != lastFrame_.Lines() ||
      frame.Columns() != lastFrame_.Columns()) {
    Reset(frame, rows, columns, sink);
  }
  const int lines = std::min<int>(frame.Lines(), rows);
  const int width = std::min<int>(frame.Columns(), columns);
  for (int line = 0; line < lines; ++line)
    SendLine(frame, line, width, sink);
}

void FrameDiff::Reset(const tk::CellGrid& frame, int rows, int columns, CellSink& sink) {
  sink.Clear();
  known_.assign(static_cast<std::size_t>(frame.Lines()) * frame.Columns(), std::nullopt);
  // Must start false: `lastFrame_` becomes this very frame below, so the line comparison would
  // skip lines not yet drawn.
  lineWhole_.assign(static_cast<std::size_t>(frame.Lines()), false);
  lastFrame_ = frame;
  rows_ = rows;
  columns_ = columns;
  invalid_ = false;
}

void FrameDiff::SendLine(const tk::CellGrid& frame, int line, int width, CellSink& sink) {
  const auto index = static_cast<std::int16_t>(line);
  const std::span<const tk::Cell> row = frame.Row(index);
  const std::span<tk::Cell> last = lastFrame_.Row(index);
  // Most lines are unchanged: one comparison of the whole line skips them.
  if (lineWhole_[static_cast<std::size_t>(line)] &&
      std::equal(row.begin(), row.end(), last.begin()))
    return;
  bool whole = true;
  for (int column = 0; column < width; ++column) {
    const tk::Cell& cell = row[static_cast<std::size_t>(column)];
    auto& known = known_[static_cast<std::size_t>(line) * frame.Columns() + column];
    // An empty entry differs from any cell, so a refused cell is tried again on the next call.
    if (known != cell)
      known = sink.Draw(line, column, cell) ? std::optional<tk::Cell>(cell) : std::nullopt;
    whole = whole && known.has_value();
  }
  // A cut line is never whole: with 100 frame columns on 80, cells 80 to 99 stay unknown.
  lineWhole_[static_cast<std::size_t>(line)] = whole && width == frame.Columns();
  std::copy(row.begin(), row.end(), last.begin());
}

}  // namespace term

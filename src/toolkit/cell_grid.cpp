// SPDX-License-Identifier: MIT
#include "toolkit/cell_grid.h"

#include <algorithm>

#include "toolkit/utf8.h"

namespace tk {

// Keeps the cells in one line-major vector and clips drawing to it: FillRect cuts its rectangle
// beforehand, while PutText and Resize write through Set, which tests each cell. Negative sizes
// become 0.
CellGrid::CellGrid(std::int16_t lines, std::int16_t columns, Cell fill)
    : lines_(std::max<std::int16_t>(lines, 0)),
      columns_(std::max<std::int16_t>(columns, 0)),
      cells_(static_cast<std::size_t>(lines_) * static_cast<std::size_t>(columns_), fill) {}

void CellGrid::Fill(Cell cell) {
  std::fill(cells_.begin(), cells_.end(), cell);
}

void CellGrid::FillRect(std::int16_t top, std::int16_t left, std::int16_t height,
                        std::int16_t width, Cell cell) {
  const int firstLine = std::max<int>(top, 0);
  const int lastLine = std::min<int>(top + height, lines_);
  // On a wide enough grid, left -2 with width 5 fills columns 0 to 2.
  const int firstColumn = std::max<int>(left, 0);
  const int lastColumn = std::min<int>(left + width, columns_);
  // A rectangle wholly beside the grid would hand std::fill a reversed range; lines need no test,
  // as the loop then runs zero times.
  if (firstColumn >= lastColumn)
    return;
  for (int line = firstLine; line < lastLine; ++line) {
    const auto row = cells_.begin() + static_cast<std::ptrdiff_t>(line) * columns_;
    std::fill(row + firstColumn, row + lastColumn, cell);
  }
}

void CellGrid::PutText(std::int16_t line, std::int16_t column, std::string_view utf8,
                       std::int16_t fg, std::int16_t bg, std::uint8_t attrs,
                       ColorFallback fallback) {
  int at = column;
  for (char32_t ch : DecodeUtf8(utf8)) {
    if (at >= columns_)
      break;
    // Characters left of the grid are skipped but still advance the column, so the rest keeps its
    // place.
    if (at >= 0)
      Set(line, static_cast<std::int16_t>(at), Cell{ch, fg, bg, attrs, fallback});
    ++at;
  }
}

const Cell CellGrid::kOutside{};

void CellGrid::Resize(std::int16_t lines, std::int16_t columns, Cell fill) {
  // A new width shifts cell offsets, so kept cells are copied by position.
  CellGrid resized(lines, columns, fill);
  const auto keepLines = std::min(lines_, resized.lines_);
  const auto keepColumns = std::min(columns_, resized.columns_);
  for (std::int16_t line = 0; line < keepLines; ++line) {
    for (std::int16_t column = 0; column < keepColumns; ++column) {
      resized.Set(line, column, At(line, column));
    }
  }
  *this = std::move(resized);
}

}  // namespace tk

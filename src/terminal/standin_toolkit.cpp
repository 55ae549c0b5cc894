// Temporary: the cell grid until the toolkit layer is merged.
#include "toolkit/cell_grid.h"

namespace tk {

// Keeps a screen of cells in one row-major array, where a cell's index is line * columns_ +
// column, and draws into it. PutText and FillRect go through Set, which drops positions that
// Contains rejects, so drawing may run past an edge.
CellGrid::CellGrid(std::int16_t lines, std::int16_t columns, Cell fill)
    : lines_(lines), columns_(columns), cells_(static_cast<std::size_t>(lines) * columns, fill) {}

bool CellGrid::Contains(std::int16_t line, std::int16_t column) const {
  return line >= 0 && column >= 0 && line < lines_ && column < columns_;
}

// Unlike Set, this checks nothing: the position must lie inside the grid.
const Cell& CellGrid::At(std::int16_t line, std::int16_t column) const {
  return cells_[static_cast<std::size_t>(line) * columns_ + column];
}

void CellGrid::Set(std::int16_t line, std::int16_t column, Cell cell) {
  if (Contains(line, column))
    cells_[static_cast<std::size_t>(line) * columns_ + column] = cell;
}

void CellGrid::Fill(Cell cell) {
  cells_.assign(cells_.size(), cell);
}

void CellGrid::PutText(std::int16_t line, std::int16_t column, std::string_view utf8,
                       std::int16_t fg, std::int16_t bg, std::uint8_t attrs) {
  for (unsigned char byte : utf8) {
    Set(line, column++, Cell{byte, fg, bg, attrs});
  }
}

// Earlier contents are lost; every cell becomes `fill`.
void CellGrid::Resize(std::int16_t lines, std::int16_t columns, Cell fill) {
  *this = CellGrid(lines, columns, fill);
}

}  // namespace tk

namespace tk {

void CellGrid::FillRect(std::int16_t top, std::int16_t left, std::int16_t height,
                        std::int16_t width, Cell cell) {
  // Counting in int lets top + height pass 32767; a line of 32768 narrows to -32768, which Set
  // drops.
  for (int line = top; line < top + height; ++line) {
    for (int column = left; column < left + width; ++column) {
      Set(static_cast<std::int16_t>(line), static_cast<std::int16_t>(column), cell);
    }
  }
}

}  // namespace tk

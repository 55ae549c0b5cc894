// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tk {

// Cell attributes beyond the two colours.
inline constexpr std::uint8_t kAttrUnderline = 1;
inline constexpr std::uint8_t kAttrBold = 2;
inline constexpr std::uint8_t kAttrReverse = 4;

// Attributes (kAttr* bits) that keep cells apart where a terminal cannot show
// their colours: added to the nearest colours on a terminal of 8 colours, shown
// instead of the colours on a terminal without colour. Whoever gives a cell its
// colours says what they stand for; the terminal only applies this.
struct ColorFallback {
  std::uint8_t eightColors = 0;
  std::uint8_t monochrome = 0;

  friend bool operator==(const ColorFallback&, const ColorFallback&) = default;
};

// A background colour with its fallback, as a form's colour table names it.
struct Background {
  std::int16_t color = 7;
  ColorFallback fallback;
};

// One character cell. Colours are indexes of the 16-colour text palette
// (0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey,
// 8..15 their bright forms).
struct Cell {
  constexpr Cell() = default;
  constexpr Cell(char32_t character, std::int16_t foreground = 7, std::int16_t background = 0,
                 std::uint8_t attributes = 0, ColorFallback colorFallback = {})
      : ch(character), fg(foreground), bg(background), attrs(attributes), fallback(colorFallback) {}

  char32_t ch = U' ';
  std::int16_t fg = 7;
  std::int16_t bg = 0;
  std::uint8_t attrs = 0;
  ColorFallback fallback;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle of cells, line-major. Every write outside the rectangle is
// clipped, so callers may draw without checking bounds.
class CellGrid {
 public:
  CellGrid() = default;
  CellGrid(std::int16_t lines, std::int16_t columns, Cell fill = {});

  std::int16_t Lines() const { return lines_; }
  std::int16_t Columns() const { return columns_; }

  bool Contains(std::int16_t line, std::int16_t column) const {
    return line >= 0 && line < lines_ && column >= 0 && column < columns_;
  }
  // A blank cell outside the rectangle.
  const Cell& At(std::int16_t line, std::int16_t column) const {
    return Contains(line, column) ? cells_[Offset(line, column)] : kOutside;
  }
  // The cells of one line; precondition: 0 <= line < Lines().
  std::span<const Cell> Row(std::int16_t line) const {
    return {cells_.data() + Offset(line, 0), static_cast<std::size_t>(columns_)};
  }
  std::span<Cell> Row(std::int16_t line) {
    return {cells_.data() + Offset(line, 0), static_cast<std::size_t>(columns_)};
  }
  void Set(std::int16_t line, std::int16_t column, Cell cell) {  // clipped
    if (Contains(line, column))
      cells_[Offset(line, column)] = cell;
  }
  void Fill(Cell cell);
  void FillRect(std::int16_t top, std::int16_t left, std::int16_t height, std::int16_t width,
                Cell cell);
  // Writes UTF-8 text from (line, column) on, one cell per code point, clipped.
  void PutText(std::int16_t line, std::int16_t column, std::string_view utf8, std::int16_t fg,
               std::int16_t bg, std::uint8_t attrs = 0, ColorFallback fallback = {});
  // Resizes, keeping the cells that stay inside; new cells get `fill`.
  void Resize(std::int16_t lines, std::int16_t columns, Cell fill = {});

 private:
  static const Cell kOutside;
  std::size_t Offset(std::int16_t line, std::int16_t column) const {
    return static_cast<std::size_t>(line) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  std::int16_t lines_ = 0;
  std::int16_t columns_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace tk

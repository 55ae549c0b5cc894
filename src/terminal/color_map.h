// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "toolkit/cell_grid.h"

namespace term {

// What the terminal can show: 16 colours (xterm, tmux), 8 (the linux console)
// or none (vt100).
enum class ColorDepth : std::int16_t { None, Eight, Sixteen };

// Attribute bits of a drawn cell; the backend turns them into curses attributes.
inline constexpr std::uint8_t kStyleUnderline = 1;
inline constexpr std::uint8_t kStyleBold = 2;
inline constexpr std::uint8_t kStyleReverse = 4;

// A cell's appearance in curses terms. Colours are curses colour numbers
// (COLOR_RED is 1, COLOR_BLUE 4; 8..15 bright); both are -1 without colour.
struct CellStyle {
  std::int16_t fg = -1;
  std::int16_t bg = -1;
  std::uint8_t attrs = 0;

  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// The curses number of a 16-colour palette index (red and blue trade places,
// so do brown and cyan); indexes outside 0..15 are taken modulo 16.
std::int16_t CursesColorOf(std::int16_t paletteIndex);

// What a terminal of `depth` shows for `cell`. With 16 colours its colours and
// attributes, exactly. With 8 a bright foreground becomes the normal colour in
// bold, a bright background the normal colour, and the cell's 8-colour
// fallback is added. Without colour the cell's attributes and its monochrome
// fallback; bright text is bold where the fallback adds nothing.
CellStyle MapCellStyle(const tk::Cell& cell, ColorDepth depth);

// On a terminal that cannot underline (no underline in its description, or
// none together with colours, as on the linux console) an underlined cell is
// marked otherwise: in red, or blue where the text or the background is red
// already, and in bold without colour. Other cells pass unchanged.
CellStyle MarkWithoutUnderline(CellStyle style, ColorDepth depth);

}  // namespace term

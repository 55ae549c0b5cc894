#pragma once

#include <cstdint>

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

// Maps palette colours and cell attributes (tk::kAttr* bits) to what a
// terminal of `depth` shows. With 8 colours a bright foreground becomes the
// normal colour in bold and a bright background the normal colour. Without
// colour, attributes keep apart what the colours told apart: the focused
// field (background 14) reverse and bold, the other fields (3, 11)
// underlined, the title line (5) reverse, other bright text bold.
CellStyle MapCellStyle(std::int16_t fg, std::int16_t bg, std::uint8_t attrs, ColorDepth depth);

}  // namespace term

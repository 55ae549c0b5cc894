// SPDX-License-Identifier: MIT
#include "terminal/color_map.h"

namespace term {

// Turns toolkit cells into curses colour numbers and attribute bits for the terminal's colour
// depth. The attribute bits are copied across unconverted, so both sets of constants must agree.
// MarkWithoutUnderline works on a style already mapped, hence on curses numbers.
static_assert(kStyleUnderline == tk::kAttrUnderline && kStyleBold == tk::kAttrBold &&
              kStyleReverse == tk::kAttrReverse);
namespace {

constexpr std::int16_t kBright = 8;

std::int16_t Normalised(std::int16_t paletteIndex) {
  // The remainder keeps the sign in C++, so 16 is added: -1 gives 15, and 17 gives 1.
  return static_cast<std::int16_t>(((paletteIndex % 16) + 16) % 16);
}

CellStyle Monochrome(const tk::Cell& cell, std::int16_t fg) {
  auto style = static_cast<std::uint8_t>(cell.attrs | cell.fallback.monochrome);
  // Bright text stands out in bold, except where the fallback already marks the
  // cell: bold would make one marked part look like another.
  if (fg >= kBright && cell.fallback.monochrome == 0)
    style |= kStyleBold;
  return CellStyle{-1, -1, style};
}

}  // namespace

std::int16_t CursesColorOf(std::int16_t paletteIndex) {
  const std::int16_t index = Normalised(paletteIndex);
  const std::int16_t low = index & 7;
  // Bits 0 and 2 trade places and bit 1 stays: 1 becomes 4, 6 becomes 3, and with the bright bit 9
  // becomes 12.
  const auto swapped = static_cast<std::int16_t>((low & 2) | ((low & 1) << 2) | ((low & 4) >> 2));
  return static_cast<std::int16_t>(swapped | (index & kBright));
}

CellStyle MapCellStyle(const tk::Cell& cell, ColorDepth depth) {
  const std::int16_t fg = Normalised(cell.fg);
  if (depth == ColorDepth::None)
    return Monochrome(cell, fg);
  CellStyle style{CursesColorOf(fg), CursesColorOf(cell.bg), cell.attrs};
  if (depth == ColorDepth::Eight) {
    // Must precede the masking below, which drops the bright bit: 12 ends as 4 in bold.
    if (style.fg >= kBright)
      style.attrs |= kStyleBold;
    style.attrs |= cell.fallback.eightColors;
    style.fg = static_cast<std::int16_t>(style.fg & 7);
    style.bg = static_cast<std::int16_t>(style.bg & 7);
  }
  return style;
}

CellStyle MarkWithoutUnderline(CellStyle style, ColorDepth depth) {
  if ((style.attrs & kStyleUnderline) == 0)
    return style;
  style.attrs &= static_cast<std::uint8_t>(~kStyleUnderline);
  if (depth == ColorDepth::None) {
    style.attrs |= kStyleBold;
    return style;
  }
  constexpr std::int16_t kRed = 1;  // curses numbers
  constexpr std::int16_t kBlue = 4;
  // The mask makes bright red, 9, count as red too.
  const bool redAlready = (style.fg & 7) == kRed || (style.bg & 7) == kRed;
  style.fg = redAlready ? kBlue : kRed;
  return style;
}

}  // namespace term

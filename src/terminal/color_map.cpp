#include "terminal/color_map.h"

#include "toolkit/cell_grid.h"

namespace term {

static_assert(kStyleUnderline == tk::kAttrUnderline && kStyleBold == tk::kAttrBold &&
              kStyleReverse == tk::kAttrReverse);
namespace {

constexpr std::int16_t kBright = 8;

std::int16_t Normalised(std::int16_t paletteIndex) {
  return static_cast<std::int16_t>(((paletteIndex % 16) + 16) % 16);
}

std::uint8_t MonochromeAttrsForBackground(std::int16_t bg) {
  switch (bg) {
    case 14:
      return kStyleReverse | kStyleBold;
    case 3:
    case 11:
      return kStyleUnderline;
    case 5:
    case 13:
      return kStyleReverse;
    default:
      return 0;
  }
}

CellStyle Monochrome(std::int16_t fg, std::int16_t bg, std::uint8_t attrs) {
  const std::uint8_t forBackground = MonochromeAttrsForBackground(bg);
  auto style = static_cast<std::uint8_t>(attrs | forBackground);
  // Bright text stands out in bold, except where the background already has
  // its own attributes: bold would make the title line look like the focus.
  if (fg >= kBright && forBackground == 0)
    style |= kStyleBold;
  return CellStyle{-1, -1, style};
}

}  // namespace

std::int16_t CursesColorOf(std::int16_t paletteIndex) {
  const std::int16_t index = Normalised(paletteIndex);
  const std::int16_t low = index & 7;
  const auto swapped = static_cast<std::int16_t>((low & 2) | ((low & 1) << 2) | ((low & 4) >> 2));
  return static_cast<std::int16_t>(swapped | (index & kBright));
}

CellStyle MapCellStyle(std::int16_t fg, std::int16_t bg, std::uint8_t attrs, ColorDepth depth) {
  fg = Normalised(fg);
  bg = Normalised(bg);
  if (depth == ColorDepth::None)
    return Monochrome(fg, bg, attrs);
  CellStyle style{CursesColorOf(fg), CursesColorOf(bg), attrs};
  if (depth == ColorDepth::Eight) {
    if (style.fg >= kBright)
      style.attrs |= kStyleBold;
    style.fg = static_cast<std::int16_t>(style.fg & 7);
    style.bg = static_cast<std::int16_t>(style.bg & 7);
  }
  return style;
}

}  // namespace term

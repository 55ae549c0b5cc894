#include "terminal/color_map.h"

#include <gtest/gtest.h>

#include "toolkit/cell_grid.h"

namespace term {
namespace {

// curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(CursesColorOf, SwapsRedAndBlueAndBrownAndCyan) {
  constexpr std::int16_t kExpected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (std::int16_t index = 0; index < 16; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(CursesColorOf(index), kExpected[index]);
  }
  EXPECT_EQ(CursesColorOf(17), CursesColorOf(1));
  EXPECT_EQ(CursesColorOf(-1), CursesColorOf(15));
}

struct StyleCase {
  const char* what;
  std::int16_t fg;
  std::int16_t bg;
  std::uint8_t attrs;
  CellStyle expected;
};

constexpr StyleCase kSixteenColorCases[] = {
    {"title line: bright white on magenta", 15, 5, 0, {15, 5, 0}},
    {"focused field: black on yellow", 0, 14, 0, {0, 11, 0}},
    {"element field: black on light cyan", 0, 11, 0, {0, 14, 0}},
    {"number field: black on cyan", 0, 3, 0, {0, 6, 0}},
    {"blue on light grey, underlined", 1, 7, tk::kAttrUnderline, {4, 7, kStyleUnderline}},
    {"red on black, bold", 4, 0, tk::kAttrBold, {1, 0, kStyleBold}},
};

TEST(MapCellStyle, SixteenColorsAreExact) {
  for (const auto& c : kSixteenColorCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapCellStyle(c.fg, c.bg, c.attrs, ColorDepth::Sixteen), c.expected);
  }
}

constexpr StyleCase kEightColorCases[] = {
    {"bright foreground becomes bold", 15, 5, 0, {7, 5, kStyleBold}},
    {"bright background becomes the normal colour", 0, 14, 0, {0, 3, 0}},
    {"light cyan background becomes cyan", 0, 11, 0, {0, 6, 0}},
    {"light red on light blue", 12, 9, 0, {1, 4, kStyleBold}},
    {"normal colours stay", 4, 1, tk::kAttrReverse, {1, 4, kStyleReverse}},
};

TEST(MapCellStyle, EightColorsDegradeBrightColors) {
  for (const auto& c : kEightColorCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapCellStyle(c.fg, c.bg, c.attrs, ColorDepth::Eight), c.expected);
  }
}

constexpr StyleCase kMonochromeCases[] = {
    {"focused field", 0, 14, 0, {-1, -1, kStyleReverse | kStyleBold}},
    {"element field", 0, 11, 0, {-1, -1, kStyleUnderline}},
    {"number field", 0, 3, 0, {-1, -1, kStyleUnderline}},
    {"title line", 15, 5, 0, {-1, -1, kStyleReverse}},
    {"plain text on the form", 0, 7, 0, {-1, -1, 0}},
    {"bright text on the form", 15, 1, 0, {-1, -1, kStyleBold}},
    {"reverse cell", 0, 7, tk::kAttrReverse, {-1, -1, kStyleReverse}},
};

TEST(MapCellStyle, WithoutColorAttributesKeepControlsApart) {
  for (const auto& c : kMonochromeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapCellStyle(c.fg, c.bg, c.attrs, ColorDepth::None), c.expected);
  }
}

// On every depth the focused field, the other fields and the title line
// must look different from each other and from the plain form.
TEST(MapCellStyle, FocusedFieldFieldsAndTitleStayDistinguishable) {
  struct Role {
    std::int16_t fg;
    std::int16_t bg;
  };
  constexpr Role kRoles[] = {{0, 14}, {0, 11}, {15, 5}, {0, 7}};
  for (const ColorDepth depth : {ColorDepth::Sixteen, ColorDepth::Eight, ColorDepth::None}) {
    SCOPED_TRACE(static_cast<int>(depth));
    for (std::size_t a = 0; a < std::size(kRoles); ++a) {
      for (std::size_t b = a + 1; b < std::size(kRoles); ++b) {
        EXPECT_NE(MapCellStyle(kRoles[a].fg, kRoles[a].bg, 0, depth),
                  MapCellStyle(kRoles[b].fg, kRoles[b].bg, 0, depth))
            << a << " vs " << b;
      }
    }
  }
}

}  // namespace
}  // namespace term

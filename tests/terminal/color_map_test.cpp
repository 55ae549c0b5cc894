// SPDX-License-Identifier: MIT
#include "terminal/color_map.h"

#include <gtest/gtest.h>

#include "toolkit/cell_grid.h"

namespace term {
namespace {

// curses numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(CursesColorOf, SwapsRedAndBlueAndBrownAndCyan) {
  // The lowest and the third bit trade places and the bright bit stays: 3 (011) becomes 6 (110),
  // and 11, which is 8 + 3, becomes 8 + 6 = 14.
  constexpr std::int16_t kExpected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (std::int16_t index = 0; index < 16; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(CursesColorOf(index), kExpected[index]);
  }
  // Indexes outside 0..15 wrap around modulo 16: 17 is 16 + 1, and -1 is one below 16, hence 15.
  EXPECT_EQ(CursesColorOf(17), CursesColorOf(1));
  EXPECT_EQ(CursesColorOf(-1), CursesColorOf(15));
}

// The two fallbacks use different attributes, so a result shows which of them was applied.
constexpr tk::ColorFallback kMarked{.eightColors = tk::kAttrReverse,
                                    .monochrome = tk::kAttrUnderline};

// `cell` holds toolkit colour numbers (character, foreground, background, attributes, fallback)
// and `expected` holds curses numbers, so one colour can look different on the two sides: blue on
// light grey is 1, 7 in the cell and 4, 7 in the style.
struct StyleCase {
  const char* what;
  tk::Cell cell;
  CellStyle expected;
};

// Bright colours keep their bright bit at this depth: yellow 14 maps to 11. The last row repeats
// the light cyan cell with a fallback and expects the same style.
constexpr StyleCase kSixteenColorCases[] = {
    {"bright white on magenta", {U'x', 15, 5}, {15, 5, 0}},
    {"black on yellow", {U'x', 0, 14}, {0, 11, 0}},
    {"black on light cyan", {U'x', 0, 11}, {0, 14, 0}},
    {"black on cyan", {U'x', 0, 3}, {0, 6, 0}},
    {"blue on light grey, underlined", {U'x', 1, 7, tk::kAttrUnderline}, {4, 7, kStyleUnderline}},
    {"red on black, bold", {U'x', 4, 0, tk::kAttrBold}, {1, 0, kStyleBold}},
    {"the fallback is left out", {U'x', 0, 11, 0, kMarked}, {0, 14, 0}},
};

TEST(MapCellStyle, SixteenColorsAreExact) {
  for (const auto& c : kSixteenColorCases) {
    // Adds the row's description to a failure message; EXPECT_EQ lets the remaining rows run after
    // a failure.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapCellStyle(c.cell, ColorDepth::Sixteen), c.expected);
  }
}

// A bright foreground loses 8 and gains bold, while a bright background just loses 8. For 12 on 9,
// the foreground maps to 9 and then 1 with bold, the background to 12 and then 4.
constexpr StyleCase kEightColorCases[] = {
    {"bright foreground becomes bold", {U'x', 15, 5}, {7, 5, kStyleBold}},
    {"bright background becomes the normal colour", {U'x', 0, 14}, {0, 3, 0}},
    {"light cyan background becomes cyan", {U'x', 0, 11}, {0, 6, 0}},
    {"light red on light blue", {U'x', 12, 9}, {1, 4, kStyleBold}},
    {"normal colours stay", {U'x', 4, 1, tk::kAttrReverse}, {1, 4, kStyleReverse}},
    {"the 8-colour fallback is added", {U'x', 0, 11, 0, kMarked}, {0, 6, kStyleReverse}},
    {"beside the cell's own attributes",
     {U'x', 0, 11, tk::kAttrBold, kMarked},
     {0, 6, kStyleBold | kStyleReverse}},
};

TEST(MapCellStyle, EightColorsDegradeBrightColorsAndAddTheFallback) {
  for (const auto& c : kEightColorCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapCellStyle(c.cell, ColorDepth::Eight), c.expected);
  }
}

// -1 is the terminal's default colour. Bright text turns bold only when the cell has no monochrome
// fallback: 15 on 1 gives bold, but 15 on 5 with a reverse fallback gives reverse alone.
constexpr StyleCase kMonochromeCases[] = {
    {"colours alone leave nothing", {U'x', 0, 14}, {-1, -1, 0}},
    {"the monochrome fallback is shown", {U'x', 0, 11, 0, kMarked}, {-1, -1, kStyleUnderline}},
    {"bright text is bold", {U'x', 15, 1}, {-1, -1, kStyleBold}},
    {"but not where the fallback marks the cell",
     {U'x', 15, 5, 0, {.monochrome = tk::kAttrReverse}},
     {-1, -1, kStyleReverse}},
    {"the cell's own attributes stay",
     {U'x', 0, 7, tk::kAttrReverse, {.monochrome = tk::kAttrBold}},
     {-1, -1, kStyleReverse | kStyleBold}},
    {"the 8-colour fallback is left out",
     {U'x', 0, 7, 0, {.eightColors = tk::kAttrReverse}},
     {-1, -1, 0}},
};

TEST(MapCellStyle, WithoutColorTheFallbackStandsForTheColours) {
  for (const auto& c : kMonochromeCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MapCellStyle(c.cell, ColorDepth::None), c.expected);
  }
}

// Curses colours: 0 black, 1 red, 4 blue, 6 cyan, 7 white.
TEST(MarkWithoutUnderline, AnUnderlinedCellTakesAColourOrBold) {
  // Unlike in StyleCase, both styles are already in curses numbers.
  struct Case {
    const char* what;
    CellStyle style;
    ColorDepth depth;
    CellStyle expected;
  };
  // The underline bit goes and the other attributes stay. The text turns red (1), or blue (4)
  // where red would not stand out: the text is red already, or the background is 1 or its bright
  // form 9. Without colour, bold takes the place of the underline, and a style that had none comes
  // back unchanged.
  constexpr Case kCases[] = {
      {"access key on a grey button", {0, 7, kStyleUnderline}, ColorDepth::Eight, {1, 7, 0}},
      {"in a focused caption",
       {0, 7, kStyleUnderline | kStyleBold},
       ColorDepth::Eight,
       {1, 7, kStyleBold}},
      {"reversed in the control menu",
       {0, 7, kStyleUnderline | kStyleReverse},
       ColorDepth::Eight,
       {1, 7, kStyleReverse}},
      {"red text already", {1, 7, kStyleUnderline}, ColorDepth::Eight, {4, 7, 0}},
      {"on red", {0, 1, kStyleUnderline}, ColorDepth::Sixteen, {4, 1, 0}},
      {"on bright red", {0, 9, kStyleUnderline}, ColorDepth::Sixteen, {4, 9, 0}},
      {"without colour",
       {-1, -1, kStyleUnderline | kStyleReverse},
       ColorDepth::None,
       {-1, -1, kStyleBold | kStyleReverse}},
      {"not underlined", {0, 7, kStyleBold}, ColorDepth::Eight, {0, 7, kStyleBold}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MarkWithoutUnderline(c.style, c.depth), c.expected);
  }
}

}  // namespace
}  // namespace term

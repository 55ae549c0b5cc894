// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "toolkit/application.h"
#include "toolkit/cell_grid.h"

// The layout of frmDisplay in one place: its colours, where its rows and
// controls stand in the 25-line and the 43-line layout, and its sizes.
namespace mainform::layout {

// Colours of the 16-colour palette, each with what stands in for it on
// terminals with 8 colours or none.
inline constexpr tk::Background kFormBack{7, {}};
inline constexpr std::int16_t kFormFore = 0;
inline constexpr tk::Background kTitleLine{5, {.monochrome = tk::kAttrReverse}};
inline constexpr tk::Background kFocusedField{14, {.monochrome = tk::kAttrReverse | tk::kAttrBold}};
// Light cyan has no colour of its own among 8, where it would look like the
// number fields' cyan: the element fields are reversed there.
inline constexpr tk::Background kElementField{
    11, {.eightColors = tk::kAttrReverse, .monochrome = tk::kAttrUnderline}};
inline constexpr tk::Background kNumberField{3, {.monochrome = tk::kAttrUnderline}};
inline constexpr std::int16_t kFieldFore = 0;

// The text screen of each layout.
inline constexpr std::int16_t kScreenColumns = 80;
inline constexpr std::int16_t kScreenLinesOf25 = 25;
inline constexpr std::int16_t kScreenLinesOf43 = 43;

// Rows: 10 in the 25-line layout as designed, 30 in the 43-line layout.
inline constexpr std::int16_t kRowsOf25Lines = 10;
inline constexpr std::int16_t kRowsOf43Lines = 30;
inline constexpr std::int16_t kLastRowOf25Lines = kRowsOf25Lines - 1;
inline constexpr std::int16_t kLastRowOf43Lines = kRowsOf43Lines - 1;
// The line of lblTotalMass and of the molar mass.
inline constexpr std::int16_t kTotalLineOf25Lines = 22;
inline constexpr std::int16_t kTotalLineOf43Lines = 39;
// A screen of more lines than this starts in the 43-line layout: the lines
// that the 43-line layout needs, less one, so that start-up, the More button
// and the size notice follow one rule.
inline constexpr std::int16_t kMostLinesFor25 = 42;
static_assert(kMostLinesFor25 + 1 == tk::TerminalLinesFor(kScreenLinesOf43));

// The line of row `row`: every other line from line 2 in the 25-line layout,
// consecutive lines in blocks of five with a blank line between the blocks in
// the 43-line layout.
constexpr std::int16_t LineIn25(std::int16_t row) {
  return static_cast<std::int16_t>(2 * row + 2);
}
constexpr std::int16_t LineIn43(std::int16_t row) {
  return static_cast<std::int16_t>(row + row / 5 + 2);
}

// The row fields: txtElement(i) left of txtNumber(i), tab indexes 7 + 2i and 8 + 2i.
inline constexpr std::int16_t kElementLeft = 1;
inline constexpr std::int16_t kElementWidth = 4;
inline constexpr std::int16_t kNumberLeft = 6;
inline constexpr std::int16_t kNumberWidth = 11;
inline constexpr std::int16_t kFirstFieldTabIndex = 7;
// Characters a gaining field selects: a symbol, a count.
inline constexpr std::int16_t kSymbolLength = 3;
inline constexpr std::int16_t kCountLength = 10;

// The button column: Print, More, Clear, About, Exit, one under the other.
inline constexpr std::int16_t kButtonLeft = 65;
inline constexpr std::int16_t kButtonHeight = 3;
inline constexpr std::int16_t kButtonWidth = 12;
inline constexpr std::int16_t kPrintTopOf25Lines = 8;
inline constexpr std::int16_t kPrintTopOf43Lines = 26;

}  // namespace mainform::layout

// SPDX-License-Identifier: MIT
#include "terminal/glyphs.h"

#include <algorithm>
#include <array>
#include <span>

namespace term {
namespace {

struct LineGlyph {
  char32_t ch;
  const cchar_t* glyph;
  char32_t singleLine;  // the single line standing in for a double one, else 0
};

// True when `glyph` goes out through the alternate set and the terminal has it there.
bool DrawnByAlternateSet(const cchar_t* glyph, std::string_view acsc) {
  std::array<wchar_t, CCHARW_MAX + 1> text{};
  attr_t attrs = 0;
  short pair = 0;
  if (getcchar(glyph, text.data(), &attrs, &pair, nullptr) != OK || !(attrs & A_ALTCHARSET))
    return false;
  for (std::size_t i = 0; i < acsc.size(); i += 2) {
    if (static_cast<unsigned char>(acsc[i]) == static_cast<unsigned>(text[0]))
      return true;
  }
  return false;
}

// Without UTF-8, curses draws the double lines that the terminal's alternate
// set lacks as ASCII (+, -, |); the set's single lines are closer to the intent.
const cchar_t* Choose(const LineGlyph& entry, std::span<const LineGlyph> table,
                      std::string_view acsc) {
  if (entry.singleLine == 0 || DrawnByAlternateSet(entry.glyph, acsc))
    return entry.glyph;
  const auto single = std::find_if(table.begin(), table.end(), [&](const LineGlyph& other) {
    return other.ch == entry.singleLine;
  });
  return DrawnByAlternateSet(single->glyph, acsc) ? single->glyph : entry.glyph;
}

bool IsShade(char32_t ch) {
  return (ch >= U'\u2591' && ch <= U'\u2593') || ch == U'\u2588';
}

bool ByCharacter(const std::pair<char32_t, const cchar_t*>& glyph, char32_t ch) {
  return glyph.first < ch;
}

}  // namespace

GlyphTable::GlyphTable(std::string_view acsc) {
  // Sorted by character. The light shade has no glyph of its own in the
  // alternate set; the checker board is close.
  const LineGlyph kLineGlyphs[] = {
      {U'\u00B7', WACS_BULLET, 0},
      {U'\u2190', WACS_LARROW, 0},
      {U'\u2191', WACS_UARROW, 0},
      {U'\u2192', WACS_RARROW, 0},
      {U'\u2193', WACS_DARROW, 0},
      {U'\u2500', WACS_HLINE, 0},
      {U'\u2502', WACS_VLINE, 0},
      {U'\u250C', WACS_ULCORNER, 0},
      {U'\u2510', WACS_URCORNER, 0},
      {U'\u2514', WACS_LLCORNER, 0},
      {U'\u2518', WACS_LRCORNER, 0},
      {U'\u251C', WACS_LTEE, 0},
      {U'\u2524', WACS_RTEE, 0},
      {U'\u252C', WACS_TTEE, 0},
      {U'\u2534', WACS_BTEE, 0},
      {U'\u253C', WACS_PLUS, 0},
      {U'\u2550', WACS_D_HLINE, U'\u2500'},
      {U'\u2551', WACS_D_VLINE, U'\u2502'},
      {U'\u2554', WACS_D_ULCORNER, U'\u250C'},
      {U'\u2557', WACS_D_URCORNER, U'\u2510'},
      {U'\u255A', WACS_D_LLCORNER, U'\u2514'},
      {U'\u255D', WACS_D_LRCORNER, U'\u2518'},
      {U'\u2560', WACS_D_LTEE, U'\u251C'},
      {U'\u2563', WACS_D_RTEE, U'\u2524'},
      {U'\u2566', WACS_D_TTEE, U'\u252C'},
      {U'\u2569', WACS_D_BTEE, U'\u2534'},
      {U'\u256C', WACS_D_PLUS, U'\u253C'},
      {U'\u2588', WACS_BLOCK, 0},
      {U'\u2591', WACS_CKBOARD, 0},
      {U'\u2592', WACS_CKBOARD, 0},
  };
  glyphs_.reserve(std::size(kLineGlyphs));
  for (const LineGlyph& entry : kLineGlyphs)
    glyphs_.emplace_back(entry.ch, Choose(entry, kLineGlyphs, acsc));
}

const cchar_t* GlyphTable::Find(char32_t ch, bool printable) const {
  // Curses shows its one "board" glyph as the medium shade on UTF-8
  // terminals; the exact shade is drawn wherever the locale can encode it.
  if (printable && IsShade(ch))
    return nullptr;
  const auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), ch, ByCharacter);
  return it != glyphs_.end() && it->first == ch ? it->second : nullptr;
}

}  // namespace term

// SPDX-License-Identifier: MIT
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <string_view>
#include <utility>
#include <vector>

namespace term {

// The line-drawing and shade characters that the toolkit draws, as curses
// glyphs chosen once for the terminal, so that boxes look right with and
// without UTF-8. Built after curses has started (the WACS_ glyphs are filled
// in then) from the terminal's acsc capability, which pairs a vt100 letter
// with the terminal's own character for each glyph of its alternate set.
class GlyphTable {
 public:
  GlyphTable() = default;
  explicit GlyphTable(std::string_view acsc);

  // The glyph that draws `ch`; nullptr when `ch` goes out as a character of
  // its own. `printable` tells whether the locale can encode `ch`.
  const cchar_t* Find(char32_t ch, bool printable) const;

 private:
  // Sorted by character.
  std::vector<std::pair<char32_t, const cchar_t*>> glyphs_;
};

}  // namespace term

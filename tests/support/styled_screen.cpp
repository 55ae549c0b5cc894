// SPDX-License-Identifier: MIT
#include "support/styled_screen.h"

#include <cstdlib>
#include <sstream>

#include "toolkit/utf8.h"

namespace testsupport {
namespace {

// An empty item counts as 0, and so does an empty body: "\033[m" resets the style just as
// "\033[0m" does, and "1;;4" gives 1, 0, 4.
std::vector<int> SgrParameters(const std::string& body) {
  std::vector<int> values;
  std::stringstream in(body);
  std::string item;
  while (std::getline(in, item, ';'))
    values.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
  if (values.empty())
    values.push_back(0);
  return values;
}

// Changes `style` in place, code by code, so order matters: "0;1" ends bold, "1;0" ends plain.
// Codes not listed leave the style as it was.
void ApplySgr(const std::vector<int>& codes, CellStyle& style) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int code = codes[i];
    if (code == 0) {
      style = CellStyle{};
    } else if (code == 1) {
      style.bold = true;
    } else if (code == 4) {
      style.underline = true;
    } else if (code == 7) {
      style.reverse = true;
    } else if (code == 22) {
      style.bold = false;
    } else if (code == 24) {
      style.underline = false;
    } else if (code == 27) {
      style.reverse = false;
    } else if (code >= 30 && code <= 37) {
      style.foreground = code - 30;
    } else if (code == 39) {
      style.foreground = -1;
    } else if (code >= 40 && code <= 47) {
      style.background = code - 40;
    } else if (code == 49) {
      style.background = -1;
    } else if (code >= 90 && code <= 97) {
      // Bright colours follow the eight normal ones: 91 gives 91 - 90 + 8 = 9, bright red.
      style.foreground = code - 90 + 8;
    } else if (code >= 100 && code <= 107) {
      style.background = code - 100 + 8;
    } else if ((code == 38 || code == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (code == 38 ? style.foreground : style.background) = codes[i + 2];
      // Steps over the 5 and the colour index, which would otherwise be read as codes of their
      // own: the last 1 of "38;5;1" would switch bold on.
      i += 2;
    }
  }
}

}  // namespace

CellStyle StyledScreen::At(int line, int column) const {
  // Negative values are checked too, so the -1 that Find returns for a missing text gives the
  // default style.
  if (line < 0 || line >= static_cast<int>(style.size()) || column < 0 ||
      column >= static_cast<int>(style[line].size()))
    return CellStyle{};
  return style[line][column];
}

// `text` and `style` grow in step, so one line and column fit both. `current` is not reset at a
// line end: a style holds until a later sequence changes it.
StyledScreen ParseStyledCapture(const std::string& capture) {
  StyledScreen screen;
  const std::u32string all = tk::DecodeUtf8(capture);
  CellStyle current;
  screen.text.emplace_back();
  screen.style.emplace_back();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char32_t c = all[i];
    if (c == U'\n') {
      screen.text.emplace_back();
      screen.style.emplace_back();
    } else if (c == U'\033' && i + 1 < all.size() && all[i + 1] == U'[') {
      // Parameters lie below '@', so the first character from '@' to '~' ends the sequence.
      // Sequences that do not end in 'm' are dropped, and one cut off by the end of the capture
      // takes the rest with it.
      std::size_t end = i + 2;
      while (end < all.size() && !(all[end] >= U'@' && all[end] <= U'~'))
        ++end;
      if (end < all.size() && all[end] == U'm') {
        std::string body;
        for (std::size_t k = i + 2; k < end; ++k)
          body += static_cast<char>(all[k]);
        ApplySgr(SgrParameters(body), current);
      }
      // Lands on the final character, and the loop's ++i moves past it.
      i = end;
    } else {
      screen.text.back() += c;
      screen.style.back().push_back(current);
    }
  }
  return screen;
}

CellPosition Find(const std::string& screen, const std::string& text) {
  std::stringstream in(screen);
  std::string line;
  for (int number = 0; std::getline(in, line); ++number) {
    const std::size_t at = line.find(text);
    // `at` counts bytes. Decoding the part before it turns it into a column: behind a two-byte "é"
    // the offset 2 becomes column 1.
    if (at != std::string::npos)
      return {number, static_cast<int>(tk::DecodeUtf8(line.substr(0, at)).size())};
  }
  return {};
}

}  // namespace testsupport

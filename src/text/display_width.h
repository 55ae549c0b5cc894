// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// The cells that UTF-8 text takes in a terminal's line: one per character,
// counted at its first byte, so that a continuation byte adds nothing. The
// text the program aligns or points into (symbols, digits, sub- and
// superscripts, block elements, escaped outside text) is one cell a character.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace text

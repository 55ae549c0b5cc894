// SPDX-License-Identifier: MIT
#include "toolkit/key_codes.h"

#include <iterator>
#include <string_view>

namespace tk {
namespace {

// Key codes name keys, not characters: a punctuation character reports the
// key that types it on a US keyboard (shifted or not), so that no character
// can pass for an arrow or another navigation key ('(' is ASCII 40, the code
// of Down).
std::int16_t PunctuationCode(char ch) {
  constexpr std::string_view kKeys[] = {
      ")!@#$%^&*(",  // the digit keys 0..9, shifted
      ";:",         "=+", ",<", "-_", ".>", "/?", "`~", "[{", "\\|", "]}", "'\"",
  };
  constexpr std::int16_t kOemCodes[] = {186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222};
  if (const auto digit = kKeys[0].find(ch); digit != std::string_view::npos)
    return static_cast<std::int16_t>('0' + digit);
  for (std::size_t k = 1; k < std::size(kKeys); ++k) {
    if (kKeys[k].find(ch) != std::string_view::npos)
      return kOemCodes[k - 1];
  }
  return 0;
}

std::optional<std::int16_t> CharacterCode(char32_t ch) {
  if (ch >= U'a' && ch <= U'z')
    return static_cast<std::int16_t>(ch - U'a' + U'A');
  if ((ch >= U'A' && ch <= U'Z') || (ch >= U'0' && ch <= U'9') || ch == U' ')
    return static_cast<std::int16_t>(ch);
  if (ch >= 1 && ch <= 26)  // Ctrl+letter
    return static_cast<std::int16_t>(ch + 64);
  if (ch > U' ' && ch < 0x7f)
    return PunctuationCode(static_cast<char>(ch));
  return std::nullopt;
}

std::optional<std::int16_t> FunctionCode(char32_t number) {
  if (number < 1 || number > 12)
    return std::nullopt;
  return static_cast<std::int16_t>(kKeyF1 - 1 + number);
}

}  // namespace

std::optional<std::int16_t> KeyUpCode(const KeyEvent& key) {
  switch (key.key) {
    case Key::Char:
      return CharacterCode(key.ch);
    case Key::Enter:
      return kKeyEnter;
    case Key::Escape:
      return kKeyEscape;
    case Key::Tab:
      return kKeyTab;
    case Key::Backspace:
      return kKeyBackspace;
    case Key::Delete:
      return kKeyDelete;
    case Key::Insert:
      return kKeyInsert;
    case Key::Left:
      return kKeyLeft;
    case Key::Right:
      return kKeyRight;
    case Key::Up:
      return kKeyUp;
    case Key::Down:
      return kKeyDown;
    case Key::Home:
      return kKeyHome;
    case Key::End:
      return kKeyEnd;
    case Key::PageUp:
      return kKeyPageUp;
    case Key::PageDown:
      return kKeyPageDown;
    case Key::Function:
      return FunctionCode(key.ch);
    case Key::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace tk

#include "toolkit/key_codes.h"

namespace tk {
namespace {

std::optional<std::int16_t> CharacterCode(char32_t ch) {
  if (ch >= U'a' && ch <= U'z')
    return static_cast<std::int16_t>(ch - U'a' + U'A');
  if (ch < 0x80)
    return static_cast<std::int16_t>(ch);
  return std::nullopt;
}

std::optional<std::int16_t> FunctionCode(char32_t number) {
  if (number < 1 || number > 12)
    return std::nullopt;
  return static_cast<std::int16_t>(111 + number);
}

}  // namespace

std::optional<std::int16_t> KeyUpCode(const KeyEvent& key) {
  switch (key.key) {
    case Key::Char:
      return CharacterCode(key.ch);
    case Key::Enter:
      return 13;
    case Key::Escape:
      return 27;
    case Key::Tab:
      return 9;
    case Key::Backspace:
      return 8;
    case Key::Delete:
      return 46;
    case Key::Insert:
      return 45;
    case Key::Left:
      return 37;
    case Key::Right:
      return 39;
    case Key::Up:
      return 38;
    case Key::Down:
      return 40;
    case Key::Home:
      return 36;
    case Key::End:
      return 35;
    case Key::PageUp:
      return 33;
    case Key::PageDown:
      return 34;
    case Key::Function:
      return FunctionCode(key.ch);
    case Key::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace tk

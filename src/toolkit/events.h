// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tk {

// Keys that the toolkit tells apart. Printable characters and control
// characters without a key of their own arrive as Key::Char with `ch` set.
enum class Key : std::int16_t {
  Char,
  Enter,
  Escape,
  Tab,
  Backspace,
  Delete,
  Insert,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  PageUp,
  PageDown,
  Function,  // F1..F12 in `ch` (1..12)
  Unknown,
};

// Shift-state bits, as the key-up handlers receive them.
inline constexpr std::int16_t kShiftMask = 1;
inline constexpr std::int16_t kCtrlMask = 2;
inline constexpr std::int16_t kAltMask = 4;

struct KeyEvent {
  Key key = Key::Char;
  char32_t ch = 0;         // the character for Key::Char (Alt+x: ch = 'x', shift has kAltMask)
  std::int16_t shift = 0;  // kShiftMask | kCtrlMask | kAltMask
};

enum class MouseButton : std::int16_t { Left, Middle, Right };

// Screen coordinates, 0-based from the top left of the terminal.
struct MouseEvent {
  std::int16_t line = 0;
  std::int16_t column = 0;
  MouseButton button = MouseButton::Left;
  bool pressed = true;  // false for a release
};

// The terminal changed size; the backend reports its new size.
struct ResizeEvent {
  std::int16_t lines = 0;
  std::int16_t columns = 0;
};

// The whole screen must be sent again (after a suspend and resume).
struct RedrawEvent {};

// The program is asked to end (a termination signal, the terminal hung up).
struct QuitEvent {};

// Text the terminal marked as pasted: characters for the focused text field,
// never keys. The backend keeps at most kMostPasted of them.
struct PasteEvent {
  std::u32string text;
};
inline constexpr std::size_t kMostPasted = 4096;

using Event = std::variant<KeyEvent, MouseEvent, ResizeEvent, RedrawEvent, QuitEvent, PasteEvent>;

}  // namespace tk

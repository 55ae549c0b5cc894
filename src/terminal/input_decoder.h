#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "toolkit/backend.h"
#include "toolkit/events.h"

namespace term {

// One unit of terminal input as wget_wch delivers it: a character (status OK)
// or a function-key code (status KEY_CODE_YES).
struct RawInput {
  bool isFunctionKey = false;
  std::int32_t code = 0;

  friend bool operator==(const RawInput&, const RawInput&) = default;
};

// The parts of a mouse report the toolkit uses; line and column are 0-based.
struct MouseReport {
  std::int16_t line = 0;
  std::int16_t column = 0;
  bool button1Pressed = false;
  bool button1Released = false;
};

// Everything the decoder may ask of the terminal. Each callback may be empty,
// which reads as "nothing there".
struct DecodeContext {
  // The next input if one arrives within the escape delay.
  std::function<std::optional<RawInput>()> lookAhead;
  // The terminal's name of a function-key code ("KEY_LEFT", "kUP5", "KEY_F(3)").
  std::function<std::string_view(std::int32_t)> keyName;
  // The mouse report that came with a KEY_MOUSE code.
  std::function<std::optional<MouseReport>()> mouse;
  // The terminal size after a KEY_RESIZE code.
  std::function<tk::TerminalSize()> size;
};

// Ctrl+Z: the caller stops the process and redraws on resume.
struct SuspendRequest {};

struct Decoded {
  enum class Kind : std::int16_t { Nothing, Event, Suspend };
  Kind kind = Kind::Nothing;
  tk::Event event;
  // Input taken by the look-ahead but not part of this event; decode it next.
  std::optional<RawInput> leftover;
};

// Turns one input (and, after ESC, what follows within the escape delay) into
// a toolkit event. Input that means nothing to the toolkit decodes to
// Kind::Nothing, and so do escape sequences that curses did not recognise as
// keys (ESC [ ... final byte, ESC O and one byte), so that their bytes are
// never typed.
Decoded DecodeInput(RawInput input, const DecodeContext& context);

// Decodes a function key from its terminal name alone; nothing for unknown names.
std::optional<tk::KeyEvent> DecodeKeyName(std::string_view name);

}  // namespace term

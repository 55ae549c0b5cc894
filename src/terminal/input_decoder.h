// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/events.h"

namespace term {

// One unit of terminal input as wgetch delivers it: a byte (0..255) or a
// function-key code that curses recognised in the byte stream.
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
  // The next input if one arrives within kReplyPauseMs, the pause that may
  // split a terminal's reply; empty: as lookAhead.
  std::function<std::optional<RawInput>()> replyLookAhead;
  // The next input if one arrives within kPastePauseMs, the pause that may
  // split a paste; empty: as replyLookAhead.
  std::function<std::optional<RawInput>()> pasteLookAhead;
  // The terminal's name of a function-key code ("KEY_LEFT", "kUP5", "KEY_F(3)").
  std::function<std::string_view(std::int32_t)> keyName;
  // The mouse reports that came with a KEY_MOUSE code, oldest first (a press
  // and its release can arrive in one read).
  std::function<std::vector<MouseReport>()> mouse;
  // The terminal size after a KEY_RESIZE code.
  std::function<tk::TerminalSize()> size;
  // Bytes from 0x80 up are UTF-8; otherwise each is one character of the
  // locale's single-byte set, as `narrow` converts it (dropped without it).
  bool utf8 = true;
  std::function<std::optional<char32_t>(std::uint8_t)> narrow;
};

// Ctrl+Z: the caller stops the process and redraws on resume.
struct SuspendRequest {};

struct Decoded {
  enum class Kind : std::int16_t { Nothing, Event, Suspend };
  Kind kind = Kind::Nothing;
  tk::Event event;
  // Input taken by the look-ahead but not part of this event; decode it next,
  // then those of `replay` in order. The look-ahead of that decoding must
  // hand out the rest of them before new input.
  std::optional<RawInput> leftover;
  std::vector<RawInput> replay;
  // Events that arrived together with `event`, to deliver after it in order.
  std::vector<tk::Event> following;
};

// The longest pause within a terminal's reply that still keeps it one reply.
inline constexpr int kReplyPauseMs = 250;
// The longest pause within a paste that still keeps it one paste, longer
// than a reply's: a long paste over a slow line comes in parts.
inline constexpr int kPastePauseMs = 1000;

// Turns one input (and what follows it within the escape delay: the rest of a
// UTF-8 character or of an escape sequence) into a toolkit event. Input that
// means nothing to the toolkit decodes to Kind::Nothing, and so, whole and
// however long, do the escape sequences that curses did not recognise as keys
// (ESC [ ... final byte, ESC O and one byte) and the strings a terminal sends
// in reply (ESC P, ESC ], ESC _, ESC ^ or ESC X, up to ESC \, BEL or the C1
// string terminator), so that their bytes are never typed. The C1 controls
// (U+0080..U+009F, in UTF-8 or as raw bytes) are never characters: CSI, SS3,
// DCS, OSC, SOS, PM and APC open what their ESC forms open, and the others
// are dropped. How a pause within a sequence is read is told in the source.
// An ill-formed UTF-8 byte is dropped alone. A bracketed paste (CSI 200 ~,
// the text, CSI 201 ~) is one PasteEvent of the text's characters, controls
// and all, never keys.
Decoded DecodeInput(RawInput input, const DecodeContext& context);

// Decodes a function key from its terminal name alone; nothing for unknown names.
std::optional<tk::KeyEvent> DecodeKeyName(std::string_view name);

}  // namespace term

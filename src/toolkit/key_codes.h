#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/events.h"

namespace tk {

// The key code that key-up handlers receive for `key`: Enter 13, Esc 27, Tab 9,
// Backspace 8, Space 32, End 35, Home 36, Left 37, Up 38, Right 39, Down 40,
// Insert 45, Delete 46, PageUp 33, PageDown 34, digits 48..57, letters their
// upper-case code 65..90, Ctrl+letter the letter's code, F1..F12 112..123.
// A punctuation character reports the key that types it on a US keyboard
// (the digit keys for their shifted signs, 186..192 and 219..222 for the
// others), so that no character passes for an arrow key ('(' is ASCII 40).
// Nothing for keys without a code (non-ASCII characters, unknown keys).
std::optional<std::int16_t> KeyUpCode(const KeyEvent& key);

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/events.h"

namespace tk {

// Codes that key-press handlers receive (the character typed, or the key for
// Enter, Esc and Backspace) and key-up handlers receive (the key), by name.
inline constexpr std::int16_t kKeyBackspace = 8;
inline constexpr std::int16_t kKeyTab = 9;
inline constexpr std::int16_t kKeyEnter = 13;
inline constexpr std::int16_t kKeyEscape = 27;
inline constexpr std::int16_t kKeySpace = 32;
inline constexpr std::int16_t kKeyPageUp = 33;
inline constexpr std::int16_t kKeyPageDown = 34;
inline constexpr std::int16_t kKeyEnd = 35;
inline constexpr std::int16_t kKeyHome = 36;
inline constexpr std::int16_t kKeyLeft = 37;
inline constexpr std::int16_t kKeyUp = 38;
inline constexpr std::int16_t kKeyRight = 39;
inline constexpr std::int16_t kKeyDown = 40;
inline constexpr std::int16_t kKeyInsert = 45;
inline constexpr std::int16_t kKeyDelete = 46;
inline constexpr std::int16_t kKeyF1 = 112;
// The ASCII DEL character, which some terminals send for Backspace.
inline constexpr std::int16_t kCharDelete = 127;

// The key code that key-up handlers receive for `key`: the named codes above,
// digits 48..57, letters their upper-case code 65..90, Ctrl+letter the
// letter's code, F1..F12 kKeyF1 on.
// A punctuation character reports the key that types it on a US keyboard
// (the digit keys for their shifted signs, 186..192 and 219..222 for the
// others), so that no character passes for an arrow key ('(' is ASCII 40).
// Nothing for keys without a code (non-ASCII characters, unknown keys).
std::optional<std::int16_t> KeyUpCode(const KeyEvent& key);

}  // namespace tk

// SPDX-License-Identifier: MIT
#include "toolkit/controls.h"

#include <algorithm>

namespace tk {

// Decides which controls may take the focus and keeps a text box's selection inside its text.
bool Control::CanTakeFocus() const {
  return Kind() != ControlKind::Label && visible && enabled;
}

void TextBox::SetText(std::string text) {
  text_ = std::move(text);
  selStart_ = 0;
  selLength_ = 0;
  scroll_ = 0;
}

void TextBox::SetSelStart(std::int16_t start) {
  // Capped at 0x7FFF because positions are 16-bit.
  const auto length = static_cast<std::int16_t>(std::min<std::size_t>(text_.size(), 0x7FFF));
  selStart_ = std::clamp<std::int16_t>(start, 0, length);
  // A later start can push the old length past the end: with 10 bytes and 6 selected, start 7
  // leaves 3.
  selLength_ = std::min<std::int16_t>(selLength_, static_cast<std::int16_t>(length - selStart_));
}

void TextBox::SetSelLength(std::int16_t length) {
  const auto textLength = static_cast<std::int16_t>(std::min<std::size_t>(text_.size(), 0x7FFF));
  selLength_ =
      std::clamp<std::int16_t>(length, 0, static_cast<std::int16_t>(textLength - selStart_));
}

}  // namespace tk

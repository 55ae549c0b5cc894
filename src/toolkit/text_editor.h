// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "toolkit/controls.h"

namespace tk {

// The editing that a text field does on its own. Positions count bytes of the
// text; the fields take printable ASCII from the keyboard. The caret stands at
// SelStart() + SelLength().
class TextEditor {
 public:
  static std::int16_t Caret(const TextBox& box);
  // Replaces the selection by `ch`, or inserts it at the caret; caret after it.
  static void Insert(TextBox& box, char ch);
  // Deletes the selection, or the character before the caret.
  static void Backspace(TextBox& box);
  // Deletes the selection, or the character after the caret.
  static void Delete(TextBox& box);
  // Without a selection: caret one to the left; with one: caret at its start.
  static void Left(TextBox& box);
  // Without a selection: caret one to the right; with one: caret at its end.
  static void Right(TextBox& box);
  static void Home(TextBox& box);
  static void End(TextBox& box);
  // Caret at the field column `column` (0 = the field's left cell), nothing selected.
  static void PlaceCaret(TextBox& box, std::int16_t column);
  // First text position shown, adjusted so that the caret lies inside the field.
  static std::int16_t ScrollIntoView(TextBox& box);
  static std::int16_t Scroll(const TextBox& box) { return box.scroll_; }

 private:
  static void EraseSelection(TextBox& box);
  static void CaretAt(TextBox& box, int position);
};

}  // namespace tk

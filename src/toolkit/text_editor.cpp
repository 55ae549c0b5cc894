// SPDX-License-Identifier: MIT
#include "toolkit/text_editor.h"

#include <algorithm>

namespace tk {
namespace {

// Changes a text box's text, selection and scroll position in place. Each editing or moving method
// leaves the selection empty, and caret moves go through CaretAt, which clamps them to the text.
// Insert stops at 0x7FFF bytes, so lengths it produces fit 16-bit positions. No edit scrolls the
// field; ScrollIntoView is a separate call for afterwards.
std::int16_t Length(const TextBox& box) {
  return static_cast<std::int16_t>(box.Text().size());
}

}  // namespace

std::int16_t TextEditor::Caret(const TextBox& box) {
  return static_cast<std::int16_t>(box.selStart_ + box.selLength_);
}

void TextEditor::EraseSelection(TextBox& box) {
  box.text_.erase(static_cast<std::size_t>(box.selStart_),
                  static_cast<std::size_t>(box.selLength_));
  box.selLength_ = 0;
}

void TextEditor::CaretAt(TextBox& box, int position) {
  box.selStart_ = static_cast<std::int16_t>(std::clamp<int>(position, 0, Length(box)));
  box.selLength_ = 0;
}

void TextEditor::Insert(TextBox& box, char ch) {
  // Erased before the size check, so a selection can still be replaced in a full field.
  EraseSelection(box);
  if (box.text_.size() >= 0x7FFF)
    return;
  box.text_.insert(static_cast<std::size_t>(box.selStart_), 1, ch);
  CaretAt(box, box.selStart_ + 1);
}

void TextEditor::Backspace(TextBox& box) {
  if (box.selLength_ > 0) {
    EraseSelection(box);
    return;
  }
  if (box.selStart_ == 0)
    return;
  box.text_.erase(static_cast<std::size_t>(box.selStart_ - 1), 1);
  CaretAt(box, box.selStart_ - 1);
}

void TextEditor::Delete(TextBox& box) {
  if (box.selLength_ > 0) {
    EraseSelection(box);
    return;
  }
  if (box.selStart_ < Length(box))
    box.text_.erase(static_cast<std::size_t>(box.selStart_), 1);
}

void TextEditor::Left(TextBox& box) {
  // At position 0 this asks for -1, which CaretAt turns back into 0.
  CaretAt(box, box.selLength_ > 0 ? box.selStart_ : box.selStart_ - 1);
}

void TextEditor::Right(TextBox& box) {
  CaretAt(box, box.selLength_ > 0 ? Caret(box) : Caret(box) + 1);
}

void TextEditor::Home(TextBox& box) {
  CaretAt(box, 0);
}

void TextEditor::End(TextBox& box) {
  CaretAt(box, Length(box));
}

void TextEditor::PlaceCaret(TextBox& box, std::int16_t column) {
  CaretAt(box, box.scroll_ + column);
}

std::int16_t TextEditor::ScrollIntoView(TextBox& box) {
  const int caret = Caret(box);
  const int shown = std::max<int>(box.width, 1);
  int scroll = std::clamp<int>(box.scroll_, 0, Length(box));
  if (caret < scroll)
    scroll = caret;
  // With width 10, scroll 0 and caret 12 the scroll becomes 3, which puts the caret in the last
  // cell.
  if (caret > scroll + shown - 1)
    scroll = caret - shown + 1;
  box.scroll_ = static_cast<std::int16_t>(scroll);
  return box.scroll_;
}

}  // namespace tk

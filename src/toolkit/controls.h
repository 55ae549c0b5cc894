// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/cell_grid.h"

namespace tk {

class Form;

enum class ControlKind : std::int16_t { Label, TextBox, CommandButton };

// Properties are plain members: the toolkit draws every frame from them, so a
// change takes effect at the next repaint. Positions and sizes are cells of the
// owning form's interior. Colours are 16-colour palette indexes; `fallback`
// says how the background is told apart on terminals short of colours.
class Control {
 public:
  virtual ~Control() = default;
  virtual ControlKind Kind() const = 0;

  const std::string& Name() const { return name_; }
  // Index within its control array, -1 for a control outside any array.
  std::int16_t Index() const { return index_; }
  Form& Owner() const { return *owner_; }
  // Labels never take the focus; text fields and buttons do while visible and enabled.
  bool CanTakeFocus() const;
  void SetBackground(const Background& background) {
    backColor = background.color;
    fallback = background.fallback;
  }

  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t height = 1;
  std::int16_t width = 1;
  std::int16_t tabIndex = 0;
  std::int16_t backColor = 7;
  ColorFallback fallback;
  std::int16_t foreColor = 0;
  bool visible = true;
  bool enabled = true;
  std::string tag;

  // Event handlers. Handlers of control-array elements are set by the array.
  std::function<void()> onGotFocus;
  std::function<void()> onLostFocus;
  std::function<void()> onClick;
  // The character code, in and out; setting it to 0 discards the key.
  std::function<void(std::int16_t& keyAscii)> onKeyPress;
  // After each keystroke's key-press handling: key code (kKeyEnter, kKeyUp,
  // 65..90 letters, ...: toolkit/key_codes.h) and shift bits.
  std::function<void(std::int16_t& keyCode, std::int16_t shift)> onKeyUp;

 protected:
  Control() = default;
  Control(const Control&) = default;
  Control& operator=(const Control&) = default;

 private:
  friend class Form;
  std::string name_;
  std::int16_t index_ = -1;
  Form* owner_ = nullptr;
};

// A caption on the form; an "&" marks the following letter as the access key,
// which moves the focus to the next control in tab order that can take it.
class Label : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::Label; }
  std::string caption;
};

// A one-line text field without border. The caret stands at SelStart() +
// SelLength(); typing replaces the selection.
class TextBox : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::TextBox; }

  const std::string& Text() const { return text_; }
  // Replaces the text and puts the caret at its start with nothing selected;
  // runs no handler.
  void SetText(std::string text);
  std::int16_t SelStart() const { return selStart_; }
  std::int16_t SelLength() const { return selLength_; }
  // Both clamp to the text present: the selection never reaches past its end.
  void SetSelStart(std::int16_t start);
  void SetSelLength(std::int16_t length);

 private:
  std::string text_;
  std::int16_t selStart_ = 0;
  std::int16_t selLength_ = 0;
  std::int16_t scroll_ = 0;  // first text column shown when the text is wider than the field
  friend class Form;
  friend class TextEditor;
};

// A 3 x 12 push button. Enter or Space press it while it has the focus, a
// click presses it, and its access key (Alt+letter) moves the focus to it and
// presses it. The default button is pressed by Enter anywhere on its form.
class CommandButton : public Control {
 public:
  ControlKind Kind() const override { return ControlKind::CommandButton; }
  std::string caption;
  bool isDefault = false;
  bool isCancel = false;  // pressed by Esc anywhere on its form
  // What the button does, in a few words ("exit"). While the terminal is too
  // small for the text screen, the access key of a button with a hint still
  // presses it, and the size notice names the key with the hint.
  std::string noticeHint;
  // The notice offers the button also while a modal form (a message box, a
  // dialog) stands above the button's form; its access key then clicks it
  // without moving the focus. Only for a click that leaves the modal form's
  // handler nothing to trip over, such as ending the program.
  bool noticeAboveModal = false;
};

}  // namespace tk

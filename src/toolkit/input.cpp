// SPDX-License-Identifier: MIT
#include <algorithm>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/caption.h"
#include "toolkit/form.h"
#include "toolkit/key_codes.h"
#include "toolkit/painter.h"
#include "toolkit/text_editor.h"

namespace tk {
namespace {

constexpr char32_t kMaxKeyAscii = 0x7FFF;

bool IsAltChar(const KeyEvent& key) {
  return key.key == Key::Char && (key.shift & kAltMask) != 0;
}

// Ctrl+letter and the other C0 codes without a key of their own.
bool IsControlCharacter(const KeyEvent& key) {
  return key.key == Key::Char && key.ch < U' ';
}

// C0, DEL and C1: in a paste they are no characters to type.
bool IsControlCode(char32_t ch) {
  return ch < U' ' || (ch >= 0x7F && ch <= 0x9F);
}

TextBox* AsTextBox(Control* control) {
  return control != nullptr && control->Kind() == ControlKind::TextBox
             ? static_cast<TextBox*>(control)
             : nullptr;
}

CommandButton* AsButton(Control* control) {
  return control != nullptr && control->Kind() == ControlKind::CommandButton
             ? static_cast<CommandButton*>(control)
             : nullptr;
}

const std::string* CaptionOf(const Control& control) {
  switch (control.Kind()) {
    case ControlKind::Label:
      return &static_cast<const Label&>(control).caption;
    case ControlKind::CommandButton:
      return &static_cast<const CommandButton&>(control).caption;
    case ControlKind::TextBox:
      break;
  }
  return nullptr;
}

}  // namespace

// Order: an open control menu takes every key; while the size notice
// stands, only the notice's keys answer; Alt+Space opens the menu;
// Alt+letter is an access key; every other key goes to
// the focused control (or the form's default and cancel buttons) and is
// followed by a key-up for the control that has the focus afterwards, on
// the same form.
void Application::HandleKey(const KeyEvent& key) {
  if (menu_.form != nullptr) {
    HandleMenuKey(key);
    return;
  }
  if (TerminalTooSmall()) {
    HandleNoticeKey(key);
    return;
  }
  Form* form = TopForm();
  if (form == nullptr)
    return;
  if (IsAltChar(key) && key.ch == U' ') {
    if (form->controlBox)
      OpenControlMenu(*form);
    return;
  }
  if (IsAltChar(key)) {
    HandleAccessKey(*form, key.ch);
    return;
  }
  const bool keyUp = RouteKey(*form, FocusedOn(*form), key);
  ApplyPendingFocus();
  if (keyUp)
    SendKeyUp(*form, key);
}

// A paste types its characters into the focused text field as keys would,
// the control characters left out; a handler may move the focus on, as
// typing does. It is never a key of its own, an access key or a command: it
// stops, with the bell, where the focus is on no text field of the form it
// began on, a box opened, the control menu is open or the size notice stands.
void Application::HandlePaste(const PasteEvent& paste) {
  Form* form = TopForm();
  const std::int32_t modalsBefore = modalsShown_;
  for (const char32_t ch : paste.text) {
    if (IsControlCode(ch))
      continue;
    TextBox* box = form != nullptr ? AsTextBox(FocusedOn(*form)) : nullptr;
    const bool typable = box != nullptr && TopForm() == form && modalsShown_ == modalsBefore &&
                         menu_.form == nullptr && !TerminalTooSmall() && !ended_;
    if (!typable) {
      Beep();
      return;
    }
    const KeyEvent key{Key::Char, ch, 0};
    KeyPress(*box, static_cast<std::int16_t>(std::min(ch, kMaxKeyAscii)));
    ApplyPendingFocus();
    SendKeyUp(*form, key);
  }
}

// Returns whether a key-up follows.
bool Application::RouteKey(Form& form, Control* focused, const KeyEvent& key) {
  TextBox* box = AsTextBox(focused);
  CommandButton* button = AsButton(focused);
  switch (key.key) {
    case Key::Tab:
      if (Control* next = NextTabStop(form, focused, (key.shift & kShiftMask) != 0)) {
        form.SetFocus(*next);
      }
      return true;
    case Key::Enter:
      if (button != nullptr) {
        Click(*button);
      } else if (CommandButton* byDefault = FindButton(form, &CommandButton::isDefault)) {
        Click(*byDefault);
      } else if (box != nullptr) {
        KeyPress(*box, kKeyEnter);
      }
      return true;
    case Key::Escape:
      if (CommandButton* cancel = FindButton(form, &CommandButton::isCancel)) {
        Click(*cancel);
      } else if (box != nullptr) {
        KeyPress(*box, kKeyEscape);
      }
      return true;
    case Key::Backspace:
      if (box != nullptr)
        KeyPress(*box, kKeyBackspace);
      return true;
    case Key::Char:
      if (box != nullptr) {
        KeyPress(*box, static_cast<std::int16_t>(std::min(key.ch, kMaxKeyAscii)));
        return true;
      }
      if (button != nullptr && key.ch == U' ') {
        Click(*button);
        return true;
      }
      if (IsControlCharacter(key)) {
        Beep();  // only a text field's key-press handler could take it
        return true;
      }
      return !HandleAccessKey(form, key.ch);
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End:
    case Key::Delete:
      if (box != nullptr)
        EditKey(*box, key.key);
      return true;
    default:
      return true;
  }
}

void Application::SendKeyUp(Form& form, const KeyEvent& key) {
  if (!form.IsLoaded() || TopForm() != &form || menu_.form != nullptr)
    return;
  Control* focused = FocusedOn(form);
  const std::optional<std::int16_t> code = KeyUpCode(key);
  if (focused == nullptr || !code || !focused->onKeyUp)
    return;
  std::int16_t keyCode = *code;
  focused->onKeyUp(keyCode, key.shift);
}

// A label's access key moves the focus to the next tab stop after it; a
// button's moves the focus to the button and presses it.
bool Application::HandleAccessKey(Form& form, char32_t letter) {
  const char32_t wanted = FoldCase(letter);
  for (const auto& control : form.controls_) {
    const std::string* caption = CaptionOf(*control);
    if (caption == nullptr || !control->visible || !control->enabled)
      continue;
    if (ParseCaption(*caption).accessKey != wanted)
      continue;
    if (CommandButton* button = AsButton(control.get())) {
      PressButton(*button);
    } else if (Control* next = NextTabStop(form, control.get(), false)) {
      form.SetFocus(*next);
    }
    return true;
  }
  return false;
}

// The buttons that answer while the size notice stands, in tab order.
std::vector<CommandButton*> Application::NoticeButtons(const Form& form) const {
  const bool belowModal = BelowModal(form);
  std::vector<CommandButton*> buttons;
  for (const auto& control : form.controls_) {
    CommandButton* button = AsButton(control.get());
    if (button != nullptr && !button->noticeHint.empty() && button->CanTakeFocus() &&
        ParseCaption(button->caption).accessKey != 0 && (!belowModal || button->noticeAboveModal)) {
      buttons.push_back(button);
    }
  }
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
  return buttons;
}

// Alt+Space opens the control menu of the notice's form, an access key
// presses one of its notice buttons: under a modal form by a click alone, as
// the focus cannot move there before the modal form is gone.
void Application::HandleNoticeKey(const KeyEvent& key) {
  Form* form = NoticeForm();
  if (form == nullptr || !IsAltChar(key))
    return;
  if (key.ch == U' ') {
    if (form->controlBox)
      OpenControlMenu(*form);
    return;
  }
  for (CommandButton* button : NoticeButtons(*form)) {
    if (ParseCaption(button->caption).accessKey != FoldCase(key.ch))
      continue;
    if (BelowModal(*form)) {
      Click(*button);
    } else {
      PressButton(*button);
    }
    return;
  }
}

// Focus to the button, then its click unless the focus change was redirected.
void Application::PressButton(CommandButton& button) {
  Form& form = button.Owner();
  form.SetFocus(button);
  ApplyPendingFocus();
  if (form.Owns(&button) && FocusedOn(form) == &button)
    Click(button);
}

void Application::Click(Control& control) {
  if (control.onClick)
    control.onClick();
}

// The handler sees the code first; 0 discards the key. Backspace deletes,
// printable ASCII replaces the selection or is inserted; other codes do nothing.
void Application::KeyPress(TextBox& box, std::int16_t code) {
  if (box.onKeyPress)
    box.onKeyPress(code);
  if (code == 0 || !box.Owner().Owns(&box))
    return;
  if (code == kKeyBackspace) {
    TextEditor::Backspace(box);
  } else if (code >= 32 && code <= 126) {
    TextEditor::Insert(box, static_cast<char>(code));
  }
}

void Application::EditKey(TextBox& box, Key key) {
  switch (key) {
    case Key::Left:
      TextEditor::Left(box);
      break;
    case Key::Right:
      TextEditor::Right(box);
      break;
    case Key::Home:
      TextEditor::Home(box);
      break;
    case Key::End:
      TextEditor::End(box);
      break;
    case Key::Delete:
      TextEditor::Delete(box);
      break;
    default:
      break;
  }
}

void Application::HandleMouse(const MouseEvent& mouse) {
  if (menu_.form != nullptr) {
    HandleMenuClick(mouse);
    return;
  }
  Form* form = TopForm();
  if (form == nullptr || TerminalTooSmall() || !form->Outer().Contains(mouse.line, mouse.column))
    return;
  if (Painter::OnControlMenuBox(*form, mouse.line, mouse.column)) {
    OpenControlMenu(*form);
    return;
  }
  ClickInForm(*form, mouse);
}

// The topmost control under the pointer: a text field without the focus takes
// it, with the selection that gaining it makes (as a move by the keyboard
// would), and the focused text field takes the caret; a button is pressed.
void Application::ClickInForm(Form& form, const MouseEvent& mouse) {
  const Rect outer = form.Outer();
  const int line = mouse.line - outer.top - 1;
  const int column = mouse.column - outer.left - 1;
  if (line < 0 || column < 0 || line >= form.InteriorLines() || column >= form.InteriorColumns()) {
    return;
  }
  for (auto it = form.controls_.rbegin(); it != form.controls_.rend(); ++it) {
    Control* control = it->get();
    const Rect area{control->top, control->left, control->height, control->width};
    if (!control->visible ||
        !area.Contains(static_cast<std::int16_t>(line), static_cast<std::int16_t>(column))) {
      continue;
    }
    if (!control->enabled)
      return;
    if (TextBox* box = AsTextBox(control)) {
      if (FocusedOn(form) == box) {
        TextEditor::PlaceCaret(*box, static_cast<std::int16_t>(column - box->left));
      } else {
        form.SetFocus(*box);
      }
    } else if (CommandButton* button = AsButton(control)) {
      PressButton(*button);
    }
    return;
  }
}

void Application::OpenControlMenu(Form& form) {
  menu_ = ControlMenu{&form};
}

// The menu holds one item, "Close": Enter, its letter or a click chooses it;
// Esc, Alt+Space or a click elsewhere closes the menu. Up and Down stay on it.
void Application::HandleMenuKey(const KeyEvent& key) {
  const bool chooses = key.key == Key::Enter || (key.key == Key::Char && FoldCase(key.ch) == U'c');
  const bool closes = key.key == Key::Escape || (IsAltChar(key) && key.ch == U' ');
  if (chooses) {
    ChooseMenuItem();
  } else if (closes) {
    menu_ = ControlMenu{};
  }
}

void Application::HandleMenuClick(const MouseEvent& mouse) {
  const Rect menu = Painter::MenuRect(*menu_.form);
  const Rect item{static_cast<std::int16_t>(menu.top + 1), static_cast<std::int16_t>(menu.left + 1),
                  1, static_cast<std::int16_t>(menu.width - 2)};
  if (item.Contains(mouse.line, mouse.column)) {
    ChooseMenuItem();
  } else {
    menu_ = ControlMenu{};
  }
}

void Application::ChooseMenuItem() {
  Form* form = menu_.form;
  menu_ = ControlMenu{};
  if (form == nullptr)
    return;
  if (BelowModal(*form)) {
    End();
  } else {
    form->Unload();
  }
}

}  // namespace tk

// SPDX-License-Identifier: MIT
#include "toolkit/virtual_screen.h"

#include "toolkit/utf8.h"

namespace tk {
namespace {

// Feeds scripted key, mouse and resize events to an application through a queue and keeps a copy
// of the frame it last presented. Typed text is decoded and turned into key events, and NextEvent
// hands events out in the order they were queued. On an empty queue NextEvent runs the idle hook,
// which may queue more; Drained becomes true once a hook call has left the queue empty, or at once
// when no hook is set.
KeyEvent KeyForCharacter(char32_t ch) {
  switch (ch) {
    case U'\t':
      return KeyEvent{Key::Tab, 0, 0};
    case U'\r':
    case U'\n':
      return KeyEvent{Key::Enter, 0, 0};
    case 0x1B:
      return KeyEvent{Key::Escape, 0, 0};
    case 0x08:
    case 0x7F:
      return KeyEvent{Key::Backspace, 0, 0};
    default:
      return KeyEvent{Key::Char, ch, 0};
  }
}

}  // namespace

VirtualScreen::VirtualScreen(std::int16_t lines, std::int16_t columns)
    : size_{lines, columns}, frame_(lines, columns) {}

TerminalSize VirtualScreen::Size() const {
  return size_;
}

void VirtualScreen::Present(const CellGrid& frame, const CursorState& cursor) {
  // The copy takes its size from size_, so a frame of another size is cropped or leaves the cells
  // beyond it as the new grid made them.
  frame_ = CellGrid(size_.lines, size_.columns);
  for (std::int16_t line = 0; line < size_.lines && line < frame.Lines(); ++line) {
    for (std::int16_t column = 0; column < size_.columns && column < frame.Columns(); ++column) {
      frame_.Set(line, column, frame.At(line, column));
    }
  }
  cursor_ = cursor;
  ++presents_;
}

std::optional<Event> VirtualScreen::NextEvent(int /*timeoutMs*/) {
  if (input_.empty()) {
    if (idleHook_ && !inIdleHook_) {
      // Keeps a NextEvent call made from inside the hook from running the hook again.
      inIdleHook_ = true;
      idleHook_();
      inIdleHook_ = false;
      hookRanDry_ = input_.empty();
    }
    // Events the hook has queued are delivered from the next call on, not by this one.
    return std::nullopt;
  }
  Event event = input_.front();
  input_.pop_front();
  return event;
}

bool VirtualScreen::Drained() const {
  return input_.empty() && (!idleHook_ || hookRanDry_);
}

void VirtualScreen::Push(Event event) {
  input_.push_back(event);
  hookRanDry_ = false;
}

void VirtualScreen::Type(std::string_view text) {
  for (char32_t ch : DecodeUtf8(text))
    Push(KeyForCharacter(ch));
}

void VirtualScreen::Press(Key key, std::int16_t shift) {
  Push(KeyEvent{key, 0, shift});
}

void VirtualScreen::Alt(char letter) {
  // Going through unsigned char keeps a negative char from becoming a huge code point.
  Push(KeyEvent{Key::Char, static_cast<char32_t>(static_cast<unsigned char>(letter)), kAltMask});
}

void VirtualScreen::Paste(std::string_view text) {
  Push(PasteEvent{DecodeUtf8(text)});
}

void VirtualScreen::Click(std::int16_t line, std::int16_t column) {
  Push(MouseEvent{line, column, MouseButton::Left, true});
  Push(MouseEvent{line, column, MouseButton::Left, false});
}

void VirtualScreen::Resize(std::int16_t lines, std::int16_t columns) {
  // The size changes at once, but frame_ keeps its old dimensions until the next Present.
  size_ = TerminalSize{lines, columns};
  Push(ResizeEvent{lines, columns});
}

const Cell& VirtualScreen::CellAt(std::int16_t line, std::int16_t column) const {
  return frame_.At(line, column);
}

std::string VirtualScreen::Line(std::int16_t line) const {
  return TextAt(line, 0, frame_.Columns());
}

std::string VirtualScreen::TextAt(std::int16_t line, std::int16_t column,
                                  std::int16_t length) const {
  std::string text;
  for (std::int16_t at = column; at < column + length; ++at) {
    AppendUtf8(text, frame_.Contains(line, at) ? frame_.At(line, at).ch : U' ');
  }
  return text;
}

std::string VirtualScreen::Dump() const {
  std::string dump;
  for (std::int16_t line = 0; line < frame_.Lines(); ++line) {
    dump += Line(line);
    dump += '\n';
  }
  return dump;
}

}  // namespace tk

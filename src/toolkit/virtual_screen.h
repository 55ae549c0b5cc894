// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/backend.h"

namespace tk {

// A headless backend: keeps the last presented frame in memory and hands out
// scripted input. Tests type keys, run the application and read the cells.
class VirtualScreen final : public Backend {
 public:
  VirtualScreen(std::int16_t lines = 25, std::int16_t columns = 80);

  // Backend
  TerminalSize Size() const override;
  void Present(const CellGrid& frame, const CursorState& cursor) override;
  std::optional<Event> NextEvent(int timeoutMs) override;
  void Bell() override { ++bells_; }
  bool Drained() const override;

  // Scripting. Each call appends to the input queue.
  void Push(Event event);
  void Type(std::string_view text);  // one KeyEvent per character; '\t' Tab, '\r' Enter, 0x1b Esc,
                                     // 0x08 Backspace
  void Press(Key key, std::int16_t shift = 0);
  void Alt(char letter);                               // Alt+letter
  void Paste(std::string_view text);                   // one PasteEvent of the UTF-8 text
  void Click(std::int16_t line, std::int16_t column);  // press and release of the left button
  // Changes the terminal size and queues the ResizeEvent a terminal would send.
  void Resize(std::int16_t lines, std::int16_t columns);
  // Called whenever the script runs dry, before Drained() is reported; it may
  // inspect the screen and queue more input (for instance to close a modal box).
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

  // Inspection of the last presented frame, in terminal coordinates.
  const CellGrid& Frame() const { return frame_; }
  const Cell& CellAt(std::int16_t line, std::int16_t column) const;
  std::string Line(std::int16_t line) const;  // whole terminal line as UTF-8, trailing blanks kept
  std::string TextAt(std::int16_t line, std::int16_t column, std::int16_t length) const;
  std::string Dump() const;  // every line, '\n'-terminated, for failure messages
  CursorState Cursor() const { return cursor_; }
  int BellCount() const { return bells_; }
  int PresentCount() const { return presents_; }

 private:
  TerminalSize size_;
  CellGrid frame_;
  CursorState cursor_;
  std::deque<Event> input_;
  std::function<void()> idleHook_;
  bool inIdleHook_ = false;
  bool hookRanDry_ = false;  // the last idle-hook call queued nothing
  int bells_ = 0;
  int presents_ = 0;
};

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/cell_grid.h"
#include "toolkit/events.h"

namespace tk {

struct TerminalSize {
  std::int16_t lines = 0;
  std::int16_t columns = 0;
};

inline constexpr int kWaitForever = -1;

struct CursorState {
  std::int16_t line = 0;
  std::int16_t column = 0;
  bool visible = false;
};

// What the toolkit needs of a screen: the terminal backend (ncursesw) and the
// in-memory VirtualScreen of the tests implement it.
class Backend {
 public:
  virtual ~Backend() = default;

  // Current size of the terminal.
  virtual TerminalSize Size() const = 0;
  // Shows `frame` at the top left of the terminal (cells beyond the terminal
  // are cut, terminal cells beyond the frame are blank) and places the cursor.
  virtual void Present(const CellGrid& frame, const CursorState& cursor) = 0;
  // The next input event, or nothing when `timeoutMs` passed without one;
  // kWaitForever waits as long as it takes.
  virtual std::optional<Event> NextEvent(int timeoutMs) = 0;
  // The console bell.
  virtual void Bell() = 0;
  // From now on, NextEvent also returns (with nothing) as soon as `fd` is
  // readable; -1 watches nothing more. For a wait on an operation outside
  // the program's thread of control.
  virtual void WatchFd(int /*fd*/) {}
  // True when no more input can ever come (a scripted backend that ran dry).
  // Every event loop returns when this is true, so tests cannot hang.
  virtual bool Drained() const { return false; }
};

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "terminal/color_map.h"
#include "toolkit/backend.h"

namespace term {

class CursesTerminal;

// The toolkit's backend on a real terminal, through ncursesw. At most one
// exists at a time: curses, the signal dispositions and the terminal modes
// are process-wide.
class CursesBackend final : public tk::Backend {
 public:
  // Starts curses on the controlling terminal. Returns nullptr and a message
  // in `error` when that is impossible (no terminal, TERM unset or unknown, a
  // terminal type that cannot move the cursor, another backend open). Shows
  // at most `mostColors` (None: no colour at all, whatever the terminal can),
  // and no colour when NO_COLOR is set and not empty. The size the terminal
  // reports wins over LINES and COLUMNS. The caller sets the locale first.
  static std::unique_ptr<CursesBackend> Open(std::string& error,
                                             ColorDepth mostColors = ColorDepth::Sixteen);
  CursesBackend(const CursesBackend&) = delete;
  CursesBackend& operator=(const CursesBackend&) = delete;
  // Ends curses and gives the terminal back as it was before Open.
  ~CursesBackend() override;

  tk::TerminalSize Size() const override;
  // Sends only the cells that changed since the previous call (all of them
  // after a resize or a resume), then places the cursor, in one update.
  void Present(const tk::CellGrid& frame, const tk::CursorState& cursor) override;
  // Waits at most `timeoutMs` (forever when negative), asleep until input, a
  // resize or a signal arrives. A termination signal or a terminal that hung
  // up gives a QuitEvent at once, also in the middle of an escape sequence.
  std::optional<tk::Event> NextEvent(int timeoutMs) override;
  void Bell() override;
  void WatchFd(int fd) override;

  // True once a termination signal arrived or the terminal hung up, when the
  // program should end as soon as it can. Safe to call from any thread.
  bool EndRequested() const;
  // After the backend is gone: when a termination signal ended it, ends the
  // process by that signal (status 128 + n, as a shell reports it); returns
  // otherwise.
  static void EndByQuitSignal();

 private:
  explicit CursesBackend(std::unique_ptr<CursesTerminal> terminal);

  std::unique_ptr<CursesTerminal> terminal_;
};

}  // namespace term

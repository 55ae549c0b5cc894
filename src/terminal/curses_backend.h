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
  // in `error` when that is impossible (no terminal, TERM unset or unknown,
  // another backend open). Shows at most `mostColors` (None: no colour at all,
  // whatever the terminal can). The caller sets the locale (setlocale) first.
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
  // Waits at most `timeoutMs` (forever when negative). Wakes at least every
  // 100 ms to see whether a termination signal arrived (then a QuitEvent).
  std::optional<tk::Event> NextEvent(int timeoutMs) override;
  void Bell() override;

 private:
  explicit CursesBackend(std::unique_ptr<CursesTerminal> terminal);

  std::unique_ptr<CursesTerminal> terminal_;
};

}  // namespace term

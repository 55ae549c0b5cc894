#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "toolkit/backend.h"

namespace tk {

class Form;
class Control;

// The toolkit's run time: the forms on the screen, the event loop, the
// screen-wide settings and the text screen. One per program.
class Application {
 public:
  explicit Application(Backend& backend);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;
  ~Application();

  Backend& Screen() const { return backend_; }

  // Screen-wide appearance; each change takes effect at once.
  // Background of the frame (title line and border) of the active form when it
  // has a control-menu box; default 0. The frame's foreground is 15.
  void SetFrameBackColor(std::int16_t color);
  // Character of the screen area that no form covers; default U+2591 (light shade).
  void SetFillChar(char32_t ch);

  // The text screen: 80 columns by 25 lines at start. Lines() of the terminal
  // is what ScreenLines() reports; SetTextScreen(80, 25) always succeeds,
  // SetTextScreen(80, 43) only when the terminal has at least 43 lines and 80
  // columns. The text screen stands at the top left of the terminal.
  std::int16_t ScreenLines() const;
  std::int16_t TextScreenLines() const { return textLines_; }
  bool SetTextScreen(std::int16_t columns, std::int16_t lines);

  // The console bell.
  void Beep();
  // A modal message box: title line, the text split into lines at carriage
  // returns (13), one OK button; returns when it is closed.
  void MsgBox(std::string_view text, std::string_view title);

  // Loads and shows `startup`, then dispatches events until no form is loaded
  // or End() was called. Returns the exit status (0).
  int Run(Form& startup);
  // For tests: loads and shows `startup` and applies the pending focus, without a loop.
  void Start(Form& startup);
  // For tests: dispatches queued input until the backend is drained.
  void DispatchPending();
  // Ends the program: every running event loop returns.
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

 private:
  friend class Form;
  Backend& backend_;
  std::int16_t frameBackColor_ = 0;
  char32_t fillChar_ = U'\u2591';
  std::int16_t textLines_ = 25;
  bool ended_ = false;
  std::vector<Form*> forms_;  // loaded forms, bottom to top
};

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/controls.h"

namespace tk {

class Form;
class CommandButton;
class TextBox;

// The text screen is always 80 columns wide; it has 25 lines or, when the
// terminal is tall enough, 43.
inline constexpr std::int16_t kTextColumns = 80;
inline constexpr std::int16_t kShortTextLines = 25;
inline constexpr std::int16_t kTallTextLines = 43;
// Terminal lines that a text screen of `textLines` lines needs: the short
// screen's bottom line is the blank frame line of a form designed for it,
// which a terminal of 80 x 24 (the usual default) may cut off; the tall
// screen needs every line of it.
constexpr std::int16_t TerminalLinesFor(std::int16_t textLines) {
  return textLines == kShortTextLines ? std::int16_t{kShortTextLines - 1} : textLines;
}
// Focus changes applied after one event at most; further requests are dropped.
inline constexpr int kFocusStepsPerEvent = 8;

// An operation under way outside the program's thread of control (another
// process, say) that the program waits for.
struct OutsideOperation {
  std::function<bool()> done;  // asked after every wake
  int fd = -1;                 // turns readable when done() may have turned true; -1: none
  int pollIntervalMs = 100;    // done() is asked at least this often
};

// The box shown while an outside operation takes long: a title, the text and
// one button, which is the cancel button too (Esc presses it).
struct WaitNotice {
  int delayMs = 500;  // shown only when the operation takes longer
  std::string text;
  std::string title;
  std::string buttonCaption = "&Cancel";
  // The form the wait is for: Alt+Space opens its control menu and Alt plus
  // one of `passedKeys` presses its access key, while the box stands.
  Form* owner = nullptr;
  std::u32string passedKeys;
};

enum class WaitOutcome : std::int16_t {
  Done,           // done() turned true
  Cancelled,      // the user pressed the box's button or Esc
  ProgramEnding,  // End() was called or the owner form was unloaded
};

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
  // has a control-menu box, with its fallback; default 0. The frame's foreground is 15.
  void SetFrameBackColor(std::int16_t color, ColorFallback fallback = {});
  // Character of the screen area that no form covers; default U+2591 (light shade).
  void SetFillChar(char32_t ch);

  // The text screen: 80 columns by 25 lines at start. Lines() of the terminal
  // is what ScreenLines() reports; SetTextScreen(80, 25) always succeeds,
  // SetTextScreen(80, 43) only when the terminal has TerminalLinesFor(43)
  // lines (a terminal short of columns shows the size notice until it is
  // widened). The text screen stands at the top left of the terminal.
  std::int16_t ScreenLines() const;
  std::int16_t TextScreenLines() const { return textLines_; }
  bool CanSetTextScreen(std::int16_t columns, std::int16_t lines) const;
  bool SetTextScreen(std::int16_t columns, std::int16_t lines);
  // True when the terminal has room for a text screen of `lines` lines: 80
  // columns and TerminalLinesFor(lines) lines.
  bool TerminalHolds(std::int16_t lines) const;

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
  // Waits for `operation` while the program keeps reading the terminal.
  // Until the notice shows, the input that comes is held back and handled
  // after the wait, as if it had come later, except that a quit request ends
  // the program, a resize is honoured and the owner's passed access keys are
  // pressed at once. Once the notice shows, it is a modal box and the held
  // input goes to it, and so does the input already there when the
  // operation is done. A cancel the box took wins over the operation's end.
  WaitOutcome WaitFor(const OutsideOperation& operation, const WaitNotice& notice);
  // Ends the program: every running event loop returns.
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }

  // Name used in the notice shown while the terminal is too small.
  void SetProgramName(std::string name) { programName_ = std::move(name); }
  // True while the terminal does not hold the text screen: a notice stands in
  // place of the forms, saying what is missing. Only the control menu and the
  // access keys of the notice's buttons answer then (those with a notice hint
  // on the topmost form that is not modal, and of them only the ones marked
  // noticeAboveModal while a modal form is open); other keys and clicks are
  // ignored. The control menu's Close on a form under a modal form ends the
  // program, since the form cannot go before the modal form's caller returns.
  bool TerminalTooSmall() const;
  // The control that has the focus: the active control of the topmost visible form.
  Control* Focused() const;
  // True while the control menu of some form is open.
  bool ControlMenuOpen() const { return menu_.form != nullptr; }

 private:
  friend class Form;
  friend class Painter;

  // The open control menu; its one item, "Close", is always the selected one.
  struct ControlMenu {
    Form* form = nullptr;
  };

  void Register(Form& form);
  void Unregister(Form& form);
  void Forget(Form& form);  // the form is being destroyed
  void Raise(Form& form);
  void Retire(std::unique_ptr<Control> control);
  void RunModal(Form& form);
  Form* TopForm() const;
  bool BelowModal(const Form& form) const;

  void RunLoop(const std::function<bool()>& finished);
  std::optional<Event> NextEvent(int timeoutMs);
  std::optional<Event> NextEventOrWake(const OutsideOperation& operation, int timeoutMs);
  WaitOutcome WaitWithNotice(const OutsideOperation& operation, const WaitNotice& notice);
  bool PassToOwner(const Event& event, const WaitNotice& notice, bool menu);
  void Dispatch(const Event& event);
  void TerminalResized();
  void Repaint();
  std::string TooSmallNotice() const;

  void ApplyPendingFocus();
  Form* NextFocusForm();
  void ApplyFocusChain(Form& form, int& budget);
  static Control* FocusedOn(const Form& form);
  static Control* NextTabStop(const Form& form, const Control* from, bool backwards);
  static CommandButton* FindButton(const Form& form, bool CommandButton::*role);

  void HandleKey(const KeyEvent& key);
  void HandlePaste(const PasteEvent& paste);
  bool RouteKey(Form& form, Control* focused, const KeyEvent& key);
  void SendKeyUp(Form& form, const KeyEvent& key);
  bool HandleAccessKey(Form& form, char32_t letter);
  Form* NoticeForm() const;
  std::vector<CommandButton*> NoticeButtons(const Form& form) const;
  void HandleNoticeKey(const KeyEvent& key);
  void PressButton(CommandButton& button);
  void Click(Control& control);
  void KeyPress(TextBox& box, std::int16_t code);
  static void EditKey(TextBox& box, Key key);
  void HandleMouse(const MouseEvent& mouse);
  void ClickInForm(Form& form, const MouseEvent& mouse);

  void OpenControlMenu(Form& form);
  void HandleMenuKey(const KeyEvent& key);
  void HandleMenuClick(const MouseEvent& mouse);
  void ChooseMenuItem();

  Backend& backend_;
  std::int16_t frameBackColor_ = 0;
  ColorFallback frameFallback_;
  char32_t fillChar_ = U'\u2591';
  std::int16_t textLines_ = 25;
  bool ended_ = false;
  std::string programName_ = "Quantora";
  std::vector<Form*> created_;  // every form alive on this application
  std::vector<Form*> forms_;    // loaded forms, bottom to top
  std::vector<Form*> modal_;    // forms shown modally, innermost last
  ControlMenu menu_;
  // Controls removed while handlers may still run; freed between events.
  std::vector<std::unique_ptr<Control>> retired_;
  int loopDepth_ = 0;
  std::int32_t modalsShown_ = 0;  // modal forms and boxes opened so far
  std::deque<Event> held_;        // input held back during a wait, handled first
  CellGrid frame_;                // the last composed frame, reused by the next repaint
};

}  // namespace tk

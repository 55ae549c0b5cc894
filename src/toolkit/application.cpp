// SPDX-License-Identifier: MIT
#include "toolkit/application.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

#include "toolkit/caption.h"
#include "toolkit/form.h"
#include "toolkit/painter.h"
#include "toolkit/text_editor.h"
#include "toolkit/utf8.h"

namespace tk {
namespace {

std::string Counted(int count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

char32_t UpperCase(char32_t ch) {
  return ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch;
}

}  // namespace

Application::Application(Backend& backend) : backend_(backend) {}

// Forms may outlive the application (members destroyed in either order); they
// are told so and then leave it alone.
Application::~Application() {
  for (Form* form : created_)
    form->appGone_ = true;
}

void Application::SetFrameBackColor(std::int16_t color, ColorFallback fallback) {
  frameBackColor_ = color;
  frameFallback_ = fallback;
}

void Application::SetFillChar(char32_t ch) {
  fillChar_ = ch;
}

std::int16_t Application::ScreenLines() const {
  return backend_.Size().lines;
}

bool Application::CanSetTextScreen(std::int16_t columns, std::int16_t lines) const {
  if (columns != kTextColumns)
    return false;
  return lines == kShortTextLines ||
         (lines == kTallTextLines && backend_.Size().lines >= TerminalLinesFor(kTallTextLines));
}

bool Application::SetTextScreen(std::int16_t columns, std::int16_t lines) {
  if (!CanSetTextScreen(columns, lines))
    return false;
  textLines_ = lines;
  return true;
}

bool Application::TerminalHolds(std::int16_t lines) const {
  const TerminalSize size = backend_.Size();
  return size.columns >= kTextColumns && size.lines >= TerminalLinesFor(lines);
}

void Application::Beep() {
  backend_.Bell();
}

bool Application::TerminalTooSmall() const {
  return !TerminalHolds(textLines_);
}

// What the terminal needs, what it lacks, and the keys that still answer:
// "... at least 80 x 43; this one is 79 x 50. 1 column missing. Alt+X: exit."
std::string Application::TooSmallNotice() const {
  const TerminalSize size = backend_.Size();
  const int neededLines = TerminalLinesFor(textLines_);
  std::string text = programName_ + " needs a terminal of at least " +
                     std::to_string(kTextColumns) + " x " + std::to_string(neededLines) +
                     "; this one is " + std::to_string(size.columns) + " x " +
                     std::to_string(size.lines) + ".";
  const int columnsMissing = kTextColumns - size.columns;
  const int linesMissing = neededLines - size.lines;
  std::string missing = columnsMissing > 0 ? Counted(columnsMissing, "column") : "";
  if (linesMissing > 0)
    missing += (missing.empty() ? "" : " and ") + Counted(linesMissing, "line");
  text += " " + missing + " missing.";
  if (const Form* owner = NoticeForm()) {
    for (const CommandButton* button : NoticeButtons(*owner)) {
      text += " Alt+";
      AppendUtf8(text, UpperCase(ParseCaption(button->caption).accessKey));
      text += ": " + button->noticeHint + ".";
    }
  }
  return text;
}

Control* Application::Focused() const {
  const Form* top = TopForm();
  return top == nullptr ? nullptr : FocusedOn(*top);
}

int Application::Run(Form& startup) {
  Start(startup);
  RunLoop([this] { return ended_ || forms_.empty(); });
  return 0;
}

void Application::Start(Form& startup) {
  startup.Load();
  if (startup.IsLoaded() && !ended_)
    startup.Show();
  ApplyPendingFocus();
  Repaint();
}

void Application::DispatchPending() {
  RunLoop([this] { return ended_ || forms_.empty(); });
}

void Application::RunLoop(const std::function<bool()>& finished) {
  ++loopDepth_;
  while (!finished()) {
    // Nothing happens between events, so the loop sleeps until the next one.
    const std::optional<Event> event = NextEvent(kWaitForever);
    if (!event) {
      if (backend_.Drained())
        break;
      continue;
    }
    ApplyPendingFocus();  // requests made outside any handler
    Dispatch(*event);
    ApplyPendingFocus();
    Repaint();
    if (loopDepth_ == 1)
      retired_.clear();
  }
  --loopDepth_;
}

std::optional<Event> Application::NextEvent(int timeoutMs) {
  if (held_.empty())
    return backend_.NextEvent(timeoutMs);
  Event event = held_.front();
  held_.pop_front();
  return event;
}

void Application::Dispatch(const Event& event) {
  std::visit(
      [this](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, KeyEvent>) {
          HandleKey(e);
        } else if constexpr (std::is_same_v<E, MouseEvent>) {
          if (e.pressed && e.button == MouseButton::Left)
            HandleMouse(e);
        } else if constexpr (std::is_same_v<E, ResizeEvent>) {
          TerminalResized();
        } else if constexpr (std::is_same_v<E, QuitEvent>) {
          End();
        } else if constexpr (std::is_same_v<E, PasteEvent>) {
          HandlePaste(e);
        }
      },
      event);
}

// A handler may unload forms: each form is called only while it is still loaded.
void Application::TerminalResized() {
  const std::vector<Form*> loaded = forms_;
  for (Form* form : loaded) {
    if (std::find(forms_.begin(), forms_.end(), form) != forms_.end() && form->onTerminalResize)
      form->onTerminalResize();
  }
}

// The open control menu stands on the notice where it stands on the form.
void Application::Repaint() {
  if (TerminalTooSmall()) {
    CellGrid notice = Painter::Notice(backend_.Size(), TooSmallNotice());
    if (menu_.form != nullptr)
      Painter::PaintMenu(notice, *this);
    backend_.Present(notice, CursorState{});
    return;
  }
  if (Control* focused = Focused(); focused != nullptr && focused->Kind() == ControlKind::TextBox) {
    TextEditor::ScrollIntoView(static_cast<TextBox&>(*focused));
  }
  CursorState cursor;
  Painter::Compose(*this, frame_, cursor);
  backend_.Present(frame_, cursor);
}

void Application::Register(Form& form) {
  if (std::find(forms_.begin(), forms_.end(), &form) == forms_.end())
    forms_.push_back(&form);
}

// A modal form stays in modal_ until its loop has returned, also once it is
// unloaded: until then the forms below it keep their focus requests waiting.
void Application::Unregister(Form& form) {
  std::erase(forms_, &form);
  if (menu_.form == &form)
    menu_ = ControlMenu{};
}

void Application::Forget(Form& form) {
  Unregister(form);
  std::erase(modal_, &form);
  std::erase(created_, &form);
}

// A form shown while modal forms are open stays below them unless it is one of them.
void Application::Raise(Form& form) {
  std::erase(forms_, &form);
  const bool isModal = std::find(modal_.begin(), modal_.end(), &form) != modal_.end();
  auto firstModal = std::find_if(forms_.begin(), forms_.end(), [this](Form* f) {
    return std::find(modal_.begin(), modal_.end(), f) != modal_.end();
  });
  forms_.insert(isModal ? forms_.end() : firstModal, &form);
}

void Application::Retire(std::unique_ptr<Control> control) {
  retired_.push_back(std::move(control));
}

void Application::RunModal(Form& form) {
  form.Load();
  if (!form.IsLoaded() || ended_)
    return;
  modal_.push_back(&form);
  ++modalsShown_;
  form.Show();
  if (form.pendingFocus_ == nullptr && FocusedOn(form) == nullptr) {
    Control* first = NextTabStop(form, nullptr, false);
    if (first == nullptr)
      first = FindButton(form, &CommandButton::isDefault);
    if (first != nullptr)
      form.pendingFocus_ = first;
  }
  ApplyPendingFocus();
  Repaint();
  RunLoop([this, &form] { return ended_ || !form.IsLoaded() || !form.IsVisible(); });
  std::erase(modal_, &form);
}

// The form that the size notice stands for: the topmost one not shown
// modally, whose handler opened the modal forms above it.
Form* Application::NoticeForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    const bool modal = std::find(modal_.begin(), modal_.end(), *it) != modal_.end();
    if ((*it)->IsVisible() && !modal)
      return *it;
  }
  return TopForm();
}

Form* Application::TopForm() const {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) {
    if ((*it)->IsVisible())
      return *it;
  }
  return nullptr;
}

bool Application::BelowModal(const Form& form) const {
  // An unloaded modal form is not in forms_: then every form counts as below it.
  if (modal_.empty())
    return false;
  const auto modalAt = std::find(forms_.begin(), forms_.end(), modal_.back());
  const auto formAt = std::find(forms_.begin(), forms_.end(), &form);
  return formAt < modalAt;
}

}  // namespace tk

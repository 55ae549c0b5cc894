// SPDX-License-Identifier: MIT
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <variant>

#include "toolkit/application.h"
#include "toolkit/caption.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/message_box.h"

namespace tk {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point when) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool IsAltKey(const Event& event, char32_t letter) {
  const auto* key = std::get_if<KeyEvent>(&event);
  return key != nullptr && key->key == Key::Char && (key->shift & kAltMask) != 0 &&
         FoldCase(key->ch) == FoldCase(letter);
}

}  // namespace

// The backend wakes for the operation's descriptor too. A backend that can
// give no more input (a test's script ran dry) cannot sleep: the wait then
// sleeps on the descriptor alone.
std::optional<Event> Application::NextEventOrWake(const OutsideOperation& operation,
                                                  int timeoutMs) {
  const int wait = std::min(timeoutMs, operation.pollIntervalMs);
  backend_.WatchFd(operation.fd);
  std::optional<Event> event = NextEvent(wait);
  backend_.WatchFd(-1);
  if (!event && backend_.Drained()) {
    pollfd entry{operation.fd, POLLIN, 0};
    poll(&entry, operation.fd >= 0 ? 1 : 0, wait);
  }
  return event;
}

WaitOutcome Application::WaitFor(const OutsideOperation& operation, const WaitNotice& notice) {
  const Clock::time_point noticeAt = Clock::now() + std::chrono::milliseconds(notice.delayMs);
  std::deque<Event> later;
  WaitOutcome outcome = WaitOutcome::Done;
  while (!operation.done()) {
    if (ended_) {
      outcome = WaitOutcome::ProgramEnding;
      break;
    }
    if (Clock::now() >= noticeAt) {
      held_.insert(held_.begin(), later.begin(), later.end());
      later.clear();
      outcome = WaitWithNotice(operation, notice);
      break;
    }
    const std::optional<Event> event = NextEventOrWake(operation, MillisecondsUntil(noticeAt));
    if (!event)
      continue;
    if (std::holds_alternative<QuitEvent>(*event) || std::holds_alternative<ResizeEvent>(*event)) {
      Dispatch(*event);
      Repaint();
    } else if (!PassToOwner(*event, notice, false)) {
      later.push_back(*event);
    }
  }
  held_.insert(held_.begin(), later.begin(), later.end());
  return outcome;
}

// The notice is a message box whose one button cancels the wait; the
// program's loop runs under it as under any modal box. A cancel that the box
// took ends the wait as cancelled, even when the operation has ended since.
// Once the operation is done, the input already there (given while the notice
// stood) still goes to the box before it closes: a cancel given as the
// operation ended cancels, and no key meant for the notice reaches the box
// or form that follows it.
WaitOutcome Application::WaitWithNotice(const OutsideOperation& operation,
                                        const WaitNotice& notice) {
  MessageBox box(*this, notice.text, notice.title);
  bool cancelled = false;
  box.Ok().caption = notice.buttonCaption;
  box.Ok().onClick = [&cancelled] { cancelled = true; };
  box.Load();
  modal_.push_back(&box);
  ++modalsShown_;
  box.Show();
  box.SetFocus(box.Ok());
  ApplyPendingFocus();
  Repaint();
  ++loopDepth_;
  WaitOutcome outcome = WaitOutcome::Done;
  for (;;) {
    if (ended_ || (notice.owner != nullptr && !notice.owner->IsLoaded())) {
      outcome = WaitOutcome::ProgramEnding;
      break;
    }
    if (cancelled || !box.IsLoaded()) {
      outcome = WaitOutcome::Cancelled;
      break;
    }
    const bool done = operation.done();
    const std::optional<Event> event =
        done ? NextEvent(0) : NextEventOrWake(operation, operation.pollIntervalMs);
    if (!event) {
      if (done)
        break;
      continue;
    }
    if (!PassToOwner(*event, notice, true)) {
      ApplyPendingFocus();
      Dispatch(*event);
    }
    ApplyPendingFocus();
    Repaint();
  }
  --loopDepth_;
  std::erase(modal_, &box);
  box.Unload();
  if (!ended_)
    Repaint();
  return outcome;
}

// The owner's passed access keys and, with `menu`, Alt+Space, while no
// control menu is open.
bool Application::PassToOwner(const Event& event, const WaitNotice& notice, bool menu) {
  Form* owner = notice.owner;
  if (owner == nullptr || !owner->IsLoaded() || menu_.form != nullptr)
    return false;
  if (menu && IsAltKey(event, U' ')) {
    if (owner->controlBox)
      OpenControlMenu(*owner);
    return true;
  }
  for (const char32_t letter : notice.passedKeys) {
    if (!IsAltKey(event, letter))
      continue;
    // Clicked at once: a focus change on a form below a modal box waits.
    for (const auto& control : owner->controls_) {
      if (control->Kind() != ControlKind::CommandButton || !control->visible || !control->enabled)
        continue;
      auto& button = static_cast<CommandButton&>(*control);
      if (ParseCaption(button.caption).accessKey == FoldCase(letter)) {
        Click(button);
        return true;
      }
    }
  }
  return false;
}

}  // namespace tk

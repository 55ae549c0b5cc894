// SPDX-License-Identifier: MIT
#include <algorithm>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/form.h"

namespace tk {

// Applies the focus requests of every form not covered by a modal form.
// Each change is one step; once kFocusStepsPerEvent steps are spent, the
// requests still open are dropped so that handlers cannot ping-pong forever.
void Application::ApplyPendingFocus() {
  int budget = kFocusStepsPerEvent;
  // Every round applies or drops a request; the bound is a second safety net.
  for (int round = 0; round < 4 * kFocusStepsPerEvent; ++round) {
    Form* form = NextFocusForm();
    if (form == nullptr)
      return;
    if (budget <= 0) {
      form->pendingFocus_ = nullptr;
      continue;
    }
    ApplyFocusChain(*form, budget);
  }
}

// A form whose request can be applied now. Requests for labels or for
// controls no longer on the form are dropped; requests for hidden or
// disabled controls, or on hidden forms, stay pending.
Form* Application::NextFocusForm() {
  for (Form* form : forms_) {
    Control* target = form->pendingFocus_;
    if (target == nullptr)
      continue;
    if (!form->Owns(target) || target->Kind() == ControlKind::Label) {
      form->pendingFocus_ = nullptr;
      continue;
    }
    if (form->IsVisible() && !BelowModal(*form) && target->CanTakeFocus())
      return form;
  }
  return nullptr;
}

// Order per change: old.onLostFocus, then active := target, then
// target.onGotFocus. A request made in onLostFocus replaces the target: the
// first target gets no handlers, and the old control does not lose the focus
// a second time (so a redirect back to itself ends with its onGotFocus).
void Application::ApplyFocusChain(Form& form, int& budget) {
  bool oldHasLost = false;
  while (budget > 0 && form.pendingFocus_ != nullptr) {
    Control* target = form.pendingFocus_;
    if (!form.Owns(target) || !target->CanTakeFocus() || !form.IsVisible())
      return;
    --budget;
    form.pendingFocus_ = nullptr;
    Control* old = form.active_;
    if (old == target && !oldHasLost)
      return;
    if (old != nullptr && old != target && !oldHasLost) {
      oldHasLost = true;
      if (old->onLostFocus)
        old->onLostFocus();
      if (form.pendingFocus_ != nullptr)
        continue;
      if (!form.IsLoaded())
        return;
      if (!form.Owns(target) || !target->CanTakeFocus() || !form.IsVisible()) {
        if (form.Owns(target))
          form.pendingFocus_ = target;
        return;
      }
    }
    form.active_ = target;
    oldHasLost = false;
    if (target->onGotFocus)
      target->onGotFocus();
  }
}

Control* Application::FocusedOn(const Form& form) {
  Control* active = form.active_;
  return active != nullptr && active->CanTakeFocus() ? active : nullptr;
}

// Controls ordered by tab index (ties in the order of the list of names);
// the next one after `from` that can take the focus, wrapping around.
Control* Application::NextTabStop(const Form& form, const Control* from, bool backwards) {
  std::vector<Control*> order;
  for (const auto& control : form.controls_)
    order.push_back(control.get());
  std::stable_sort(order.begin(), order.end(),
                   [](const Control* a, const Control* b) { return a->tabIndex < b->tabIndex; });
  const int count = static_cast<int>(order.size());
  const auto found = std::find(order.begin(), order.end(), from);
  const int position = found != order.end() ? static_cast<int>(found - order.begin())
                       : backwards          ? count
                                            : -1;
  const int direction = backwards ? -1 : 1;
  for (int step = 1; step <= count; ++step) {
    const int index = ((position + direction * step) % count + count) % count;
    if (order[static_cast<std::size_t>(index)]->CanTakeFocus()) {
      return order[static_cast<std::size_t>(index)];
    }
  }
  return nullptr;
}

CommandButton* Application::FindButton(const Form& form, bool CommandButton::*role) {
  for (const auto& control : form.controls_) {
    if (control->Kind() != ControlKind::CommandButton || !control->CanTakeFocus())
      continue;
    auto& button = static_cast<CommandButton&>(*control);
    if (button.*role)
      return &button;
  }
  return nullptr;
}

}  // namespace tk

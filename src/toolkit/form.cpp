// SPDX-License-Identifier: MIT
#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/utf8.h"

namespace tk {

// Keeps a form's controls, drawing surface and lifecycle state, while the application object keeps
// the list of forms and applies focus changes. Handlers set on a control array reach its elements
// through the forwarding closures made here. Focus calls only record a request in `pendingFocus_`.
// Text goes cell by cell through `PutOnSurface` at `currentX`, `currentY`, after `EnsureSurface`
// has made room.
void ControlArrayBase::Wire(Control& element) {
  Control* self = &element;
  element.onGotFocus = [this, self] {
    if (onGotFocus)
      onGotFocus(self->Index());
  };
  element.onLostFocus = [this, self] {
    if (onLostFocus)
      onLostFocus(self->Index());
  };
  element.onClick = [this, self] {
    if (onClick)
      onClick(self->Index());
  };
  element.onKeyPress = [this, self](std::int16_t& keyAscii) {
    if (onKeyPress)
      onKeyPress(self->Index(), keyAscii);
  };
  element.onKeyUp = [this, self](std::int16_t& keyCode, std::int16_t shift) {
    if (onKeyUp)
      onKeyUp(self->Index(), keyCode, shift);
  };
}

Form::Form(Application& app) : app_(app) {
  app_.created_.push_back(this);
}

Form::~Form() {
  // `app_` is a reference, so it must not be touched once the application has been destroyed.
  if (!appGone_)
    app_.Forget(*this);
}

Rect Form::Outer() const {
  if (windowState == WindowState::Maximized) {
    return Rect{0, 0, app_.TextScreenLines(), kTextColumns};
  }
  return Rect{top, left, height, width};
}

std::int16_t Form::InteriorLines() const {
  return static_cast<std::int16_t>(std::max(Outer().height - 2, 0));
}

std::int16_t Form::InteriorColumns() const {
  return static_cast<std::int16_t>(std::max(Outer().width - 2, 0));
}

bool Form::Owns(const Control* control) const {
  return std::any_of(controls_.begin(), controls_.end(),
                     [control](const auto& owned) { return owned.get() == control; });
}

void Form::EnsureSurface() {
  const bool maximized = windowState == WindowState::Maximized;
  // Taking the present size into the maximum means the surface grows but never shrinks here, so a
  // smaller window does not cut off text already drawn.
  const auto lines =
      std::max<std::int16_t>({InteriorLines(), surface_.Lines(),
                              maximized ? std::int16_t{kTallTextLines - 2} : std::int16_t{0}});
  const auto columns = std::max<std::int16_t>(InteriorColumns(), surface_.Columns());
  if (lines != surface_.Lines() || columns != surface_.Columns())
    surface_.Resize(lines, columns);
}

void Form::PutOnSurface(char32_t ch) {
  surface_.Set(currentY, currentX, Cell{ch, foreColor, backColor, 0});
  // Stops at the int16 maximum instead of wrapping to a negative column.
  if (currentX < 0x7FFF)
    ++currentX;
}

void Form::Cls() {
  surface_.Fill(Cell{});
  currentX = 0;
  currentY = 0;
}

void Form::Print(std::string_view text) {
  EnsureSurface();
  for (char32_t ch : DecodeUtf8(text))
    PutOnSurface(ch);
}

void Form::PrintTab(std::int16_t column) {
  EnsureSurface();
  // Column 5 gives target 4: from `currentX` 2, cells 2 and 3 are blanked; from 6, the line ends
  // first and cells 0 to 3 of the next are blanked.
  const auto target = static_cast<std::int16_t>(std::max<std::int16_t>(column, 1) - 1);
  if (currentX > target)
    EndLine();
  while (currentX < target)
    PutOnSurface(U' ');
}

void Form::EndLine() {
  if (currentY < 0x7FFF)
    ++currentY;
  currentX = 0;
}

char32_t Form::SurfaceAt(std::int16_t line, std::int16_t column) const {
  return surface_.Contains(line, column) ? surface_.At(line, column).ch : U' ';
}

void Form::Load() {
  if (loaded_)
    return;
  // Set before `onLoad` runs, so a `Load` or `Show` call inside that handler does not run it
  // again.
  loaded_ = true;
  app_.Register(*this);
  EnsureSurface();
  if (onLoad)
    onLoad();
}

void Form::Show() {
  Load();
  // `onLoad` may have unloaded the form, which must then not become visible.
  if (!loaded_)
    return;
  visible_ = true;
  app_.Raise(*this);
}

void Form::ShowModal() {
  app_.RunModal(*this);
}

void Form::Hide() {
  visible_ = false;
}

void Form::Unload() {
  if (!loaded_ || unloading_)
    return;
  // Makes an `Unload` call from within `onUnload` return at once instead of recursing.
  unloading_ = true;
  if (onUnload)
    onUnload();
  unloading_ = false;
  loaded_ = false;
  visible_ = false;
  active_ = nullptr;
  pendingFocus_ = nullptr;
  app_.Unregister(*this);
  Cls();
}

void Form::SetFocus(Control& control) {
  // The request goes to the form that owns the control, even if called on another, and overwrites
  // an earlier one.
  control.Owner().pendingFocus_ = &control;
}

Control& Form::Adopt(std::unique_ptr<Control> control, std::string name, std::int16_t index) {
  control->name_ = std::move(name);
  control->index_ = index;
  control->owner_ = this;
  control->tabIndex = NextTabIndex();
  controls_.push_back(std::move(control));
  return *controls_.back();
}

void Form::Remove(Control& control) {
  // Both pointers are cleared first, so neither is left pointing at a control the form no longer
  // owns.
  if (active_ == &control)
    active_ = nullptr;
  if (pendingFocus_ == &control)
    pendingFocus_ = nullptr;
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&control](const auto& owned) { return owned.get() == &control; });
  if (it == controls_.end())
    return;
  app_.Retire(std::move(*it));
  controls_.erase(it);
}

std::int16_t Form::NextTabIndex() const {
  std::int16_t next = 0;
  for (const auto& control : controls_) {
    // Highest index plus one, not the count: with 0 and 2 left after a removal, the result is 3,
    // where the count would repeat 2.
    next = std::max<std::int16_t>(next, static_cast<std::int16_t>(control->tabIndex + 1));
  }
  return next;
}

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/cell_grid.h"
#include "toolkit/controls.h"

namespace tk {

class Application;
class Form;

enum class FrameStyle : std::int16_t { Blank, Single, Double };

// A rectangle of screen cells.
struct Rect {
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t height = 0;
  std::int16_t width = 0;

  bool Contains(std::int16_t line, std::int16_t column) const {
    return line >= top && line < top + height && column >= left && column < left + width;
  }
};
enum class WindowState : std::int16_t { Normal, Maximized };

// Control-array support shared by every element type.
class ControlArrayBase {
 public:
  virtual ~ControlArrayBase() = default;

  // Array-level handlers: each receives the element index first.
  std::function<void(std::int16_t)> onGotFocus;
  std::function<void(std::int16_t)> onLostFocus;
  std::function<void(std::int16_t)> onClick;
  std::function<void(std::int16_t, std::int16_t& keyAscii)> onKeyPress;
  std::function<void(std::int16_t, std::int16_t& keyCode, std::int16_t shift)> onKeyUp;

 protected:
  void Wire(Control& element);  // routes the element's handlers to the array's
};

// Elements of one control array, addressed by index. Element 0 exists from
// the start; others are loaded and unloaded at run time.
template <class T>
class ControlArray : public ControlArrayBase {
 public:
  ControlArray(Form& owner, std::string name);

  T& operator[](std::int16_t index) { return *elements_.at(index); }
  const T& operator[](std::int16_t index) const { return *elements_.at(index); }
  bool Exists(std::int16_t index) const { return elements_.count(index) != 0; }

  // Creates element `index` as a copy of element 0's properties (text or
  // caption, colours, position, size), hidden, placed last in the tab order.
  T& Load(std::int16_t index);
  // Removes element `index` (not 0) from the form, without running handlers.
  void Unload(std::int16_t index);

 private:
  Form& owner_;
  std::string name_;
  std::map<std::int16_t, T*> elements_;
};

// A form: a framed window with controls above a kept drawing surface.
// Positions of the frame are screen cells; positions of controls and of the
// surface are cells of the interior (inside the frame, below the title line).
class Form {
 public:
  explicit Form(Application& app);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  Application& App() const { return app_; }

  // Settings as designed; the outer rectangle includes the frame.
  std::string caption;
  std::int16_t top = 0;
  std::int16_t left = 0;
  std::int16_t height = 10;
  std::int16_t width = 40;
  FrameStyle frame = FrameStyle::Single;
  bool controlBox = true;
  std::int16_t backColor = 7;
  ColorFallback fallback;  // of the interior, and of the frame unless highlighted
  std::int16_t foreColor = 0;
  std::string tag;
  // Maximized: the form covers the whole text screen, also after it changes size.
  WindowState windowState = WindowState::Normal;
  void SetBackground(const Background& background) {
    backColor = background.color;
    fallback = background.fallback;
  }

  // Creates a control owned by the form, in the form's list of names.
  template <class T>
  T& Add(std::string name);
  // Creates a control array with its element 0.
  template <class T>
  ControlArray<T>& AddArray(std::string name);

  // The kept drawing surface. Text stays until Cls() and is repainted whenever
  // the form is uncovered; controls stand above it. currentY is the drawing
  // line and currentX the drawing column, both 0-based.
  std::int16_t currentX = 0;
  std::int16_t currentY = 0;
  // Blanks the surface; position back to (0, 0).
  void Cls();
  // Writes at the drawing position, clipped to the surface; currentX advances; no line end.
  void Print(std::string_view text);
  // Blanks up to 1-based print column n (currentX becomes n - 1); when currentX is
  // already past n - 1 the line is ended first. A column below 1 counts as 1.
  void PrintTab(std::int16_t column);
  // currentY + 1, currentX 0.
  void EndLine();
  char32_t SurfaceAt(std::int16_t line, std::int16_t column) const;

  // Lifecycle. Load() runs onLoad once; Show() loads first when needed.
  std::function<void()> onLoad;
  std::function<void()> onUnload;
  // Runs on every loaded form after the terminal changed size.
  std::function<void()> onTerminalResize;
  void Load();
  bool IsLoaded() const { return loaded_; }
  void Show();
  // Shows the form modal and runs a nested event loop until it is hidden or unloaded.
  void ShowModal();
  void Hide();
  bool IsVisible() const { return visible_; }
  void Unload();

  // Requests the focus for `control`. The change is applied after the running
  // handler returns: then the old control's onLostFocus runs, then the new
  // one's onGotFocus. A request made inside onLostFocus replaces the pending one.
  void SetFocus(Control& control);
  Control* ActiveControl() const { return active_; }

  // Interior size now (depends on the window state and the text screen).
  std::int16_t InteriorLines() const;
  std::int16_t InteriorColumns() const;
  // The outer rectangle now, in screen cells: the whole text screen when maximized.
  Rect Outer() const;
  // True while `control` is one of this form's controls.
  bool Owns(const Control* control) const;

 private:
  friend class Application;
  friend class Painter;
  friend class ControlArrayBase;
  template <class T>
  friend class ControlArray;

  Control& Adopt(std::unique_ptr<Control> control, std::string name, std::int16_t index);
  void Remove(Control& control);
  std::int16_t NextTabIndex() const;
  void EnsureSurface();
  void PutOnSurface(char32_t ch);

  Application& app_;
  bool loaded_ = false;
  bool visible_ = false;
  bool unloading_ = false;
  bool appGone_ = false;  // the application was destroyed first
  Control* active_ = nullptr;
  Control* pendingFocus_ = nullptr;  // requested focus, applied after the running handler
  CellGrid surface_;
  std::vector<std::unique_ptr<Control>> controls_;  // in the order of the list of names
  std::vector<std::unique_ptr<ControlArrayBase>> arrays_;
};

template <class T>
T& Form::Add(std::string name) {
  return static_cast<T&>(Adopt(std::make_unique<T>(), std::move(name), -1));
}

template <class T>
ControlArray<T>& Form::AddArray(std::string name) {
  auto array = std::make_unique<ControlArray<T>>(*this, std::move(name));
  auto& ref = *array;
  arrays_.push_back(std::move(array));
  return ref;
}

template <class T>
ControlArray<T>::ControlArray(Form& owner, std::string name) : owner_(owner), name_(name) {
  auto& first = static_cast<T&>(owner_.Adopt(std::make_unique<T>(), std::move(name), 0));
  Wire(first);
  elements_[0] = &first;
}

template <class T>
T& ControlArray<T>::Load(std::int16_t index) {
  if (auto loaded = elements_.find(index); loaded != elements_.end())
    return *loaded->second;
  auto copy = std::make_unique<T>(*elements_.at(0));
  copy->visible = false;
  copy->tabIndex = owner_.NextTabIndex();
  auto& element = static_cast<T&>(owner_.Adopt(std::move(copy), name_, index));
  Wire(element);
  elements_[index] = &element;
  return element;
}

template <class T>
void ControlArray<T>::Unload(std::int16_t index) {
  auto it = elements_.find(index);
  if (index == 0 || it == elements_.end())
    return;
  owner_.Remove(*it->second);
  elements_.erase(it);
}

}  // namespace tk

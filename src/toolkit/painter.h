// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "toolkit/backend.h"
#include "toolkit/cell_grid.h"

namespace tk {

class Application;
class Form;
class Control;
struct Rect;

// Composes whole frames from the properties of the loaded forms; keeps no
// state between frames.
class Painter {
 public:
  // Text screen filled with the fill character (fg 7, bg 0), then each visible
  // form bottom to top, then the open control menu. The cursor is shown at the
  // caret of the focused text field.
  // Paints the whole frame into `grid`, reusing its cells when the size fits.
  static void Compose(const Application& app, CellGrid& grid, CursorState& cursor);
  // A terminal-sized frame with `message` centred on it, words wrapped.
  static CellGrid Notice(TerminalSize size, std::string_view message);
  // Where the control menu of `form` stands, in screen cells.
  static Rect MenuRect(const Form& form);
  // True when (line, column) is a cell of the form's control-menu box.
  static bool OnControlMenuBox(const Form& form, std::int16_t line, std::int16_t column);
  // The open control menu at MenuRect() of its form.
  static void PaintMenu(CellGrid& grid, const Application& app);

 private:
  static void PaintForm(CellGrid& grid, const Form& form, bool active, const Control* focused);
  static void PaintFrame(CellGrid& grid, const Form& form, Cell style);
  static void PaintSurface(CellGrid& grid, const Form& form);
  static CursorState CaretOf(const Control* focused);
};

}  // namespace tk

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/virtual_screen.h"

namespace tk::testing {

// A small form used throughout the toolkit tests. Outer rectangle: lines 2..17,
// columns 10..59, so interior cell (l, c) is screen cell (3 + l, 11 + c).
//   lblName  "&Name:"  interior (1, 1), tab 0
//   txtName            interior (1, 8), width 10, tab 1
//   lblCount "C&ount:" interior (3, 1), tab 2
//   txtCount           interior (3, 8), width 6, tab 3
//   cmdGo    "&Go"     interior (6, 2), 3 x 12, tab 4
//   cmdQuit  "&Quit"   interior (6, 16), 3 x 12, tab 5
// Every handler appends to `log`: "got txtName", "lost txtName", "click cmdGo",
// "press txtName 97", "up txtName 65 0".
class DemoForm : public Form {
 public:
  explicit DemoForm(Application& app);

  static constexpr std::int16_t kScreenTop = 3;
  static constexpr std::int16_t kScreenLeft = 11;

  Label& lblName;
  TextBox& txtName;
  Label& lblCount;
  TextBox& txtCount;
  CommandButton& cmdGo;
  CommandButton& cmdQuit;
  std::vector<std::string> log;

  // Attaches the logging handlers to `control` (used for controls added later).
  void Watch(Control& control);
};

// A virtual 80 x 25 terminal, the application and the demo form.
struct Harness {
  explicit Harness(std::int16_t lines = 25, std::int16_t columns = 80)
      : screen(lines, columns), app(screen), form(app) {}

  // Starts the form with the focus in txtName and forgets the start-up log.
  void StartInName() {
    form.onLoad = [this] { form.SetFocus(form.txtName); };
    app.Start(form);
    form.log.clear();
  }
  void Run() { app.DispatchPending(); }
  std::string Focus() const {
    const Control* focused = app.Focused();
    return focused == nullptr ? "none" : focused->Name();
  }

  VirtualScreen screen;
  Application app;
  DemoForm form;
};

}  // namespace tk::testing

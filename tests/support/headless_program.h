// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "chem/weights.h"
#include "mainform/display_form.h"
#include "support/recording_printer.h"
#include "toolkit/application.h"
#include "toolkit/virtual_screen.h"

namespace testsupport {

// The whole program on a headless screen, started the way the real entry
// starts it, printing into a RecordingPrinter. Suites derive from it (or hold
// one) and drive it with keys and clicks; coordinates are the main form's
// interior unless a name says otherwise.
class HeadlessProgram {
 public:
  // A fresh program on a screen of `lines` x `columns`, looking symbols up in
  // `weights`, not started yet; the program before, if any, goes first (in
  // reverse order of construction).
  void Create(std::int16_t lines = 25, std::int16_t columns = 80,
              const chem::WeightsTable& weights = chem::ClassicWeights());
  // Starts it as the entry does: loads and shows the main form.
  void Launch() { app_->Start(*form_); }
  // Create, Launch and handle what the start queued.
  void Start(std::int16_t lines = 25, std::int16_t columns = 80,
             const chem::WeightsTable& weights = chem::ClassicWeights());
  // Lets the program handle all queued input.
  void Run() { app_->DispatchPending(); }

  // Each queues its input and runs the program.
  void Type(std::string_view keys);
  void Alt(char letter);
  void Press(tk::Key key, std::int16_t shift = 0);
  void Click(std::int16_t line, std::int16_t column);

  // Text of the main form's interior from (line, column) on.
  std::string At(std::int16_t line, std::int16_t column, std::int16_t length) const;
  const tk::Cell& CellAt(std::int16_t line, std::int16_t column) const;
  // Text drawn on the main form's surface (results, help panel) from (line, column) on.
  std::string SurfaceText(std::int16_t line, std::int16_t column, std::int16_t length) const;
  std::string Dump() const { return screen_->Dump(); }
  tk::VirtualScreen& Screen() const { return *screen_; }
  tk::Application& App() const { return *app_; }
  mainform::DisplayForm& Form() const { return *form_; }
  RecordingPrinter& Printer() { return printer_; }

  // The main form's active control, as "txtElement(3)", "txtNumber(0)", "cmdMore", ...
  std::string Focused() const;

  // From now on, the first screen that shows `text` (a message box, the About
  // box) is kept in ShownScreen() and answered with Enter, as a user would.
  void CloseWhenShown(std::string text);
  const std::string& ShownScreen() const { return shownScreen_; }

 protected:
  std::unique_ptr<tk::VirtualScreen> screen_;
  std::unique_ptr<tk::Application> app_;
  RecordingPrinter printer_;
  std::unique_ptr<mainform::DisplayForm> form_;
  std::string shownScreen_;
};

}  // namespace testsupport

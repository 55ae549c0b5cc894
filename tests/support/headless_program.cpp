// SPDX-License-Identifier: MIT
#include "support/headless_program.h"

namespace testsupport {

// Runs the program on a virtual screen and lets tests act as its user. Create builds the screen,
// application and form and must come before the other calls, which use them unchecked. Input
// methods queue a key or click and then run the program, so its effects can be read when they
// return. Clicks and screen reads take interior coordinates and add one to the line and column to
// get screen positions.
void HeadlessProgram::Create(std::int16_t lines, std::int16_t columns,
                             const chem::WeightsTable& weights) {
  // The form uses the application and the application uses the screen, so they go in that order;
  // the old screen is destroyed by the assignment below. printer_ is not replaced, so its records
  // carry over.
  form_.reset();
  app_.reset();
  screen_ = std::make_unique<tk::VirtualScreen>(lines, columns);
  app_ = std::make_unique<tk::Application>(*screen_);
  form_ = std::make_unique<mainform::DisplayForm>(*app_, printer_, weights);
}

void HeadlessProgram::Start(std::int16_t lines, std::int16_t columns,
                            const chem::WeightsTable& weights) {
  Create(lines, columns, weights);
  Launch();
  Run();
}

void HeadlessProgram::Type(std::string_view keys) {
  screen_->Type(keys);
  Run();
}

void HeadlessProgram::Alt(char letter) {
  screen_->Alt(letter);
  Run();
}

void HeadlessProgram::Press(tk::Key key, std::int16_t shift) {
  screen_->Press(key, shift);
  Run();
}

void HeadlessProgram::Click(std::int16_t line, std::int16_t column) {
  screen_->Click(static_cast<std::int16_t>(line + 1), static_cast<std::int16_t>(column + 1));
  Run();
}

std::string HeadlessProgram::At(std::int16_t line, std::int16_t column, std::int16_t length) const {
  return screen_->TextAt(static_cast<std::int16_t>(line + 1), static_cast<std::int16_t>(column + 1),
                         length);
}

const tk::Cell& HeadlessProgram::CellAt(std::int16_t line, std::int16_t column) const {
  return screen_->CellAt(static_cast<std::int16_t>(line + 1),
                         static_cast<std::int16_t>(column + 1));
}

std::string HeadlessProgram::SurfaceText(std::int16_t line, std::int16_t column,
                                         std::int16_t length) const {
  std::string text;
  // Surface coordinates are passed on without the offset of one that At and CellAt add.
  for (std::int16_t c = column; c < column + length; ++c)
    text += static_cast<char>(form_->SurfaceAt(line, c));
  return text;
}

std::string HeadlessProgram::Focused() const {
  const tk::Control* control = form_->ActiveControl();
  if (control == nullptr)
    return "none";
  // A negative index marks a control outside an array, which is shown by its bare name.
  if (control->Index() < 0)
    return control->Name();
  return control->Name() + "(" + std::to_string(control->Index()) + ")";
}

void HeadlessProgram::CloseWhenShown(std::string text) {
  shownScreen_.clear();
  // The hook outlives this call, so it owns its copy of the text. It also holds `this`, so the
  // object must stay in place while the hook is set.
  screen_->SetIdleHook([this, text = std::move(text)] {
    // An empty shownScreen_ means still waiting: the first match fills it, so Enter is sent only
    // once.
    if (shownScreen_.empty() && screen_->Dump().find(text) != std::string::npos) {
      shownScreen_ = screen_->Dump();
      // Pressed on the screen directly, because this class's own Press would run the program again
      // from inside its idle hook.
      screen_->Press(tk::Key::Enter);
    }
  });
}

}  // namespace testsupport

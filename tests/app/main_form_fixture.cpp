/*
 * Runs the main form on a virtual screen for the tests. A start builds screen, application and
 * form on one another, and every input helper queues its event on the screen and then lets the
 * application dispatch it, so a test can look at the outcome at once. Positions are given in form
 * coordinates and moved past the frame's one line and one column.
 */
#include "main_form_fixture.h"

bool RecordingPrinter::Write(std::string_view text) {
  if (failing)
    return false;
  written += text;
  return true;
}

bool RecordingPrinter::EndDocument() {
  if (failing)
    return false;
  ++documents;
  return true;
}

void MainFormTest::Start(std::int16_t lines, std::int16_t columns,
                         const chem::WeightsTable& weights) {
  // A restart tears down in reverse order of construction.
  form_.reset();
  app_.reset();
  screen_ = std::make_unique<tk::VirtualScreen>(lines, columns);
  app_ = std::make_unique<tk::Application>(*screen_);
  // The printer is not rebuilt here, so its recorded text and document count carry over from one
  // start to the next.
  form_ = std::make_unique<mainform::DisplayForm>(*app_, printer_, weights);
  app_->Start(*form_);
  app_->DispatchPending();
}

void MainFormTest::Type(std::string_view keys) {
  screen_->Type(keys);
  app_->DispatchPending();
}

void MainFormTest::Alt(char letter) {
  screen_->Alt(letter);
  app_->DispatchPending();
}

void MainFormTest::Press(tk::Key key, std::int16_t shift) {
  screen_->Press(key, shift);
  app_->DispatchPending();
}

void MainFormTest::Click(std::int16_t line, std::int16_t column) {
  screen_->Click(static_cast<std::int16_t>(line + 1), static_cast<std::int16_t>(column + 1));
  app_->DispatchPending();
}

std::string MainFormTest::At(std::int16_t line, std::int16_t column, std::int16_t length) const {
  return screen_->TextAt(static_cast<std::int16_t>(line + 1), static_cast<std::int16_t>(column + 1),
                         length);
}

const tk::Cell& MainFormTest::CellAt(std::int16_t line, std::int16_t column) const {
  return screen_->CellAt(static_cast<std::int16_t>(line + 1),
                         static_cast<std::int16_t>(column + 1));
}

std::string MainFormTest::Focused() const {
  const tk::Control* control = form_->ActiveControl();
  if (control == nullptr)
    return "none";
  // Row 7 of an array reads as "txtNumber(7)"; a negative index marks a control outside an array,
  // which goes by its bare name.
  if (control->Index() < 0)
    return control->Name();
  return control->Name() + "(" + std::to_string(control->Index()) + ")";
}

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "chem/weights.h"
#include "mainform/display_form.h"
#include "printer/printer.h"
#include "toolkit/application.h"
#include "toolkit/virtual_screen.h"

// Records what the listing sends; can be told to fail.
class RecordingPrinter : public printer::Printer {
 public:
  bool Write(std::string_view text) override;
  bool EndDocument() override;

  std::string written;
  int documents = 0;
  bool failing = false;
};

// The whole program on a headless screen of the given size, started the way
// the real entry starts it.
class MainFormTest : public ::testing::Test {
 protected:
  void Start(std::int16_t lines = 25, std::int16_t columns = 80,
             const chem::WeightsTable& weights = chem::ClassicWeights());
  // Types the keys and lets the program handle them.
  void Type(std::string_view keys);
  void Alt(char letter);
  void Press(tk::Key key, std::int16_t shift = 0);
  void Click(std::int16_t line, std::int16_t column);  // interior coordinates of the main form

  // Text of the main form's interior from (line, column) on.
  std::string At(std::int16_t line, std::int16_t column, std::int16_t length) const;
  const tk::Cell& CellAt(std::int16_t line, std::int16_t column) const;
  std::string Dump() const { return screen_->Dump(); }
  // The control that has the focus, as "txtElement(3)", "txtNumber(0)", "cmdMore", ...
  std::string Focused() const;

  std::unique_ptr<tk::VirtualScreen> screen_;
  std::unique_ptr<tk::Application> app_;
  RecordingPrinter printer_;
  std::unique_ptr<mainform::DisplayForm> form_;
};

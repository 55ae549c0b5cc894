// Found by the random input: the results and the fields must follow the row
// table also when a refused symbol is followed by a second refusal, by an
// emptied field, or came with a digit for the number field, and when a count
// too large to handle came with a letter for the next element field.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "mainform/display_form.h"
#include "printer/printer.h"
#include "toolkit/application.h"
#include "toolkit/virtual_screen.h"

namespace {

class NullPrinter : public printer::Printer {
 public:
  bool Write(std::string_view) override { return true; }
  bool EndDocument() override { return true; }
};

class RefusedSymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Start(form_);
    app_.DispatchPending();
  }
  void Type(std::string_view keys) {
    screen_.Type(keys);
    app_.DispatchPending();
  }
  void ShiftTab() {
    screen_.Press(tk::Key::Tab, tk::kShiftMask);
    app_.DispatchPending();
  }
  // Text drawn on the form's surface, interior coordinates.
  std::string SurfaceText(std::int16_t line, std::int16_t column, std::int16_t length) const {
    std::string text;
    for (std::int16_t c = column; c < column + length; ++c)
      text += static_cast<char>(form_.SurfaceAt(line, c));
    return text;
  }
  std::string Focused() const {
    const tk::Control* control = app_.Focused();
    return control->Name() + "(" + std::to_string(control->Index()) + ")";
  }

  tk::VirtualScreen screen_{25, 80};
  tk::Application app_{screen_};
  NullPrinter printer_;
  mainform::DisplayForm form_{app_, printer_};
};

TEST_F(RefusedSymbolTest, SecondRefusalShowsTheSymbolTheResultsStillHold) {
  Type("c\t");
  ShiftTab();
  Type("xx\t");  // refused: the field shows C again
  ASSERT_EQ(form_.txtElement[0].Text(), "C  ");
  Type("qq\t");  // refused again
  EXPECT_EQ(screen_.BellCount(), 2);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_.txtElement[0].Text(), "C  ") << "the results still show C";
  Type("\t");
  EXPECT_EQ(form_.Rows.Symbol[0], "C  ");
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(SurfaceText(22, 37, 9), "12.011(1)");
}

TEST_F(RefusedSymbolTest, EmptyingTheFieldAfterARefusalRemovesTheRowFromTheResults) {
  Type("c\t");
  ShiftTab();
  Type("xx\t");
  ASSERT_EQ(Focused(), "txtElement(0)");
  Type("\b\t");  // the whole restored symbol was selected
  EXPECT_EQ(form_.Rows.Symbol[0], "   ");
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(SurfaceText(2, 19, 30), std::string(30, ' '));
  EXPECT_EQ(SurfaceText(22, 30, 20), std::string(20, ' ')) << "no molar mass without a row";
}

TEST_F(RefusedSymbolTest, ARefusalInAnEmptyRowStillShowsBlanks) {
  Type("xx\t");
  EXPECT_EQ(form_.txtElement[0].Text(), "   ");
  Type("qq\t");
  EXPECT_EQ(form_.txtElement[0].Text(), "   ");
  EXPECT_EQ(screen_.BellCount(), 2);
}

// Clear in the middle of a refusal leaves an empty row that refuses like any other.
TEST_F(RefusedSymbolTest, ClearInTheMiddleOfARefusalLeavesAnEmptyRow) {
  Type("c\t");
  ShiftTab();
  Type("xx\t");
  screen_.Alt('c');
  app_.DispatchPending();
  Type("qq\t");
  EXPECT_EQ(form_.txtElement[0].Text(), "   ");
  EXPECT_EQ(SurfaceText(22, 30, 20), std::string(20, ' '));
}

// A digit typed after a refused symbol would have gone to the number field;
// with the symbol refused it must not stay there beside a count it is not.
TEST_F(RefusedSymbolTest, RefusalTakesBackTheCarriedDigit) {
  Type("c\t");
  ShiftTab();
  Type("x5");
  EXPECT_EQ(screen_.BellCount(), 1);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_.txtNumber[0].Text(), "1");
  Type("\r");  // on to the next row; C comes back with its count 1
  EXPECT_EQ(form_.txtNumber[0].Text(), "1");
  EXPECT_EQ(form_.Rows.Count[0], 1);
  EXPECT_EQ(SurfaceText(22, 37, 9), "12.011(1)");
}

TEST_F(RefusedSymbolTest, AcceptedSymbolKeepsTheCarriedDigit) {
  Type("c\t");
  ShiftTab();
  Type("n5\t");
  EXPECT_EQ(form_.txtNumber[0].Text(), "5");
  EXPECT_EQ(form_.Rows.Count[0], 5);
  EXPECT_EQ(form_.Rows.Symbol[0], "N  ");
}

TEST_F(RefusedSymbolTest, TooLargeCountTakesBackTheCarriedLetter) {
  Type("c1o\t");  // C 1 in row 0, O 1 in row 1
  ShiftTab();
  ShiftTab();
  ASSERT_EQ(Focused(), "txtNumber(0)");
  bool closed = false;
  screen_.SetIdleHook([&] {
    if (!closed && screen_.Dump().find("Number Entry") != std::string::npos) {
      closed = true;
      screen_.Press(tk::Key::Enter);
    }
  });
  Type("99999999999n");
  ASSERT_TRUE(closed) << screen_.Dump();
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(form_.txtNumber[0].Text(), "1");
  EXPECT_EQ(form_.txtElement[1].Text(), "O  ");
  EXPECT_EQ(form_.Rows.Symbol[1], "O  ");
}

TEST_F(RefusedSymbolTest, CountThatFitsKeepsTheCarriedLetter) {
  Type("c1o\t");
  ShiftTab();
  ShiftTab();
  Type("3n");
  EXPECT_EQ(Focused(), "txtElement(1)");
  EXPECT_EQ(form_.txtElement[1].Text(), "n");
  EXPECT_EQ(form_.Rows.Count[0], 3);
}

}  // namespace

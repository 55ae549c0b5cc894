// SPDX-License-Identifier: MIT
// Found by the random input: the results and the fields must follow the row
// table also when a refused symbol is followed by a second refusal, by an
// emptied field, or came with a digit for the number field, and when a count
// too large to handle came with a letter for the next element field.
#include <gtest/gtest.h>

#include <string>

#include "support/headless_program.h"

namespace {

class RefusedSymbolTest : public ::testing::Test, public testsupport::HeadlessProgram {
 protected:
  void SetUp() override { Start(); }
  void ShiftTab() { Press(tk::Key::Tab, tk::kShiftMask); }
};

TEST_F(RefusedSymbolTest, SecondRefusalShowsTheSymbolTheResultsStillHold) {
  Type("c\t");
  ShiftTab();
  Type("xx\t");  // refused: the field shows C again
  ASSERT_EQ(form_->txtElement[0].Text(), "C  ");
  Type("qq\t");  // refused again
  EXPECT_EQ(screen_->BellCount(), 2);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_->txtElement[0].Text(), "C  ") << "the results still show C";
  Type("\t");
  EXPECT_EQ(form_->Rows.Symbol[0], "C  ");
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(SurfaceText(22, 37, 9), "12.011(1)");
}

TEST_F(RefusedSymbolTest, EmptyingTheFieldAfterARefusalRemovesTheRowFromTheResults) {
  Type("c\t");
  ShiftTab();
  Type("xx\t");
  ASSERT_EQ(Focused(), "txtElement(0)");
  Type("\b\t");  // the whole restored symbol was selected
  EXPECT_EQ(form_->Rows.Symbol[0], "   ");
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(SurfaceText(2, 19, 30), std::string(30, ' '));
  EXPECT_EQ(SurfaceText(22, 30, 20), std::string(20, ' ')) << "no molar mass without a row";
}

TEST_F(RefusedSymbolTest, ARefusalInAnEmptyRowStillShowsBlanks) {
  Type("xx\t");
  EXPECT_EQ(form_->txtElement[0].Text(), "   ");
  Type("qq\t");
  EXPECT_EQ(form_->txtElement[0].Text(), "   ");
  EXPECT_EQ(screen_->BellCount(), 2);
}

// Clear in the middle of a refusal leaves an empty row that refuses like any other.
TEST_F(RefusedSymbolTest, ClearInTheMiddleOfARefusalLeavesAnEmptyRow) {
  Type("c\t");
  ShiftTab();
  Type("xx\t");
  screen_->Alt('c');
  app_->DispatchPending();
  Type("qq\t");
  EXPECT_EQ(form_->txtElement[0].Text(), "   ");
  EXPECT_EQ(SurfaceText(22, 30, 20), std::string(20, ' '));
}

// A digit typed after a refused symbol would have gone to the number field;
// with the symbol refused it must not stay there beside a count it is not.
TEST_F(RefusedSymbolTest, RefusalTakesBackTheCarriedDigit) {
  Type("c\t");
  ShiftTab();
  Type("x5");
  EXPECT_EQ(screen_->BellCount(), 1);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_->txtNumber[0].Text(), "1");
  Type("\r");  // on to the next row; C comes back with its count 1
  EXPECT_EQ(form_->txtNumber[0].Text(), "1");
  EXPECT_EQ(form_->Rows.Count[0], 1);
  EXPECT_EQ(SurfaceText(22, 37, 9), "12.011(1)");
}

TEST_F(RefusedSymbolTest, AcceptedSymbolKeepsTheCarriedDigit) {
  Type("c\t");
  ShiftTab();
  Type("n5\t");
  EXPECT_EQ(form_->txtNumber[0].Text(), "5");
  EXPECT_EQ(form_->Rows.Count[0], 5);
  EXPECT_EQ(form_->Rows.Symbol[0], "N  ");
}

TEST_F(RefusedSymbolTest, TooLargeCountTakesBackTheCarriedLetter) {
  Type("c1o\t");  // C 1 in row 0, O 1 in row 1
  ShiftTab();
  ShiftTab();
  ASSERT_EQ(Focused(), "txtNumber(0)");
  bool closed = false;
  screen_->SetIdleHook([&] {
    if (!closed && screen_->Dump().find("Number Entry") != std::string::npos) {
      closed = true;
      screen_->Press(tk::Key::Enter);
    }
  });
  Type("99999999999n");
  ASSERT_TRUE(closed) << screen_->Dump();
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(form_->txtNumber[0].Text(), "1");
  EXPECT_EQ(form_->txtElement[1].Text(), "O  ");
  EXPECT_EQ(form_->Rows.Symbol[1], "O  ");
}

TEST_F(RefusedSymbolTest, CountThatFitsKeepsTheCarriedLetter) {
  Type("c1o\t");
  ShiftTab();
  ShiftTab();
  Type("3n");
  EXPECT_EQ(Focused(), "txtElement(1)");
  EXPECT_EQ(form_->txtElement[1].Text(), "n");
  EXPECT_EQ(form_->Rows.Count[0], 3);
}

}  // namespace

#include "main_form_fixture.h"

namespace {

class LayoutsTest : public MainFormTest {
 protected:
  // On a tall terminal the program starts with 30 rows; Less brings 10.
  void StartWithTenRowsOnATallTerminal() {
    Start(50);
    Alt('l');
    ASSERT_EQ(form_->LastRow, 9);
  }
  void GoToNumberField(std::int16_t row) {
    for (std::int16_t r = 0; r < row; ++r)
      Type("\r");
    Press(tk::Key::Tab);
  }
};

TEST_F(LayoutsTest, MoreAndLessReturnTheFocusToTheMarkedField) {
  StartWithTenRowsOnATallTerminal();
  GoToNumberField(7);
  ASSERT_EQ(form_->tag, "-8");
  Alt('m');
  EXPECT_EQ(form_->LastRow, 29);
  EXPECT_EQ(form_->cmdMore.caption, "&Less");
  EXPECT_EQ(Focused(), "txtNumber(7)");
  EXPECT_EQ(form_->txtNumber[7].top, 10);
  EXPECT_EQ(screen_->Cursor().line, 11);
  Alt('l');
  EXPECT_EQ(form_->LastRow, 9);
  EXPECT_EQ(Focused(), "txtNumber(7)");
  EXPECT_EQ(form_->txtNumber[7].top, 16);
  EXPECT_EQ(app_->TextScreenLines(), 25);
}

TEST_F(LayoutsTest, RowZeroSurvivesAndRowsAboveNineComeBackEmpty) {
  Start(50);
  Type("na2");
  for (int r = 0; r < 12; ++r)
    Type("\r");
  ASSERT_EQ(Focused(), "txtElement(12)");
  Type("k5\t");
  EXPECT_EQ(At(16, 1, 3), "K  ");  // row 12 on line 12 + 12 / 5 + 2
  Alt('l');
  EXPECT_EQ(Focused(), "txtElement(0)");  // the marked field of row 12 is gone
  EXPECT_FALSE(form_->txtElement.Exists(12));
  EXPECT_EQ(form_->txtElement[0].Text(), "Na ");
  EXPECT_EQ(form_->txtNumber[0].Text(), "2");
  EXPECT_EQ(At(2, 23, 3), "100");  // row 12 takes no part any more
  Alt('m');
  EXPECT_EQ(form_->txtElement[12].Text(), "");
  EXPECT_EQ(form_->txtNumber[12].Text(), "1");
  EXPECT_EQ(form_->Rows.Symbol[12], "   ");
  EXPECT_EQ(form_->txtElement[0].Text(), "Na ");
  EXPECT_EQ(form_->txtElement[0].backColor, 14);  // focused again
  EXPECT_EQ(form_->txtElement[1].backColor, 11);
}

TEST_F(LayoutsTest, FortyThreeLineResultsStandOnTheRowsLines) {
  Start(50);
  for (int r = 0; r < 5; ++r)
    Type("\r");
  Type("c\t");  // row 5, line 8
  for (int r = 0; r < 24; ++r)
    Type("\r");
  ASSERT_EQ(Focused(), "txtElement(29)");
  Type("h\t");  // row 29, line 36
  SCOPED_TRACE(Dump());
  EXPECT_EQ(At(8, 37, 9), "12.011(1)");
  EXPECT_EQ(At(36, 38, 10), "1.00794(7)");
  EXPECT_EQ(At(39, 37, 9), "13.019(1)");
}

TEST_F(LayoutsTest, TheTabOrderRunsThroughTheLoadedRows) {
  Start(50);
  for (int r = 0; r < 9; ++r)
    Type("\r");
  Press(tk::Key::Tab);
  ASSERT_EQ(Focused(), "txtNumber(9)");
  Press(tk::Key::Tab);
  EXPECT_EQ(Focused(), "txtElement(10)");
}

TEST_F(LayoutsTest, MoreOnAShortTerminalRemovesTheButton) {
  Start(25);
  std::string message;
  screen_->SetIdleHook([&] {
    if (message.empty() && screen_->Dump().find("More Button") != std::string::npos) {
      message = screen_->Dump();
      screen_->Press(tk::Key::Enter);
    }
  });
  Type("c");
  Alt('m');
  ASSERT_FALSE(message.empty()) << Dump();
  EXPECT_NE(message.find("Your computer does not support 43 lines on the screen."),
            std::string::npos);
  EXPECT_FALSE(form_->cmdMore.visible);
  EXPECT_EQ(form_->cmdMore.caption, "&More");
  EXPECT_EQ(form_->LastRow, 9);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(At(12, 65, 12), std::string(12, ' '));
  Alt('m');  // no button, no second message
  EXPECT_EQ(form_->LastRow, 9);
}

}  // namespace

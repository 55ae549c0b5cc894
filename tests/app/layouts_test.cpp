// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "main_form_fixture.h"

namespace {

class LayoutsTest : public MainFormTest {
 protected:
  // The size notice as one text: its lines trimmed and joined by blanks.
  std::string Notice() const {
    std::string text;
    for (std::int16_t line = 0; line < screen_->Frame().Lines(); ++line) {
      const std::string shown = screen_->Line(line);
      const auto first = shown.find_first_not_of(' ');
      if (first == std::string::npos)
        continue;
      text +=
          (text.empty() ? "" : " ") + shown.substr(first, shown.find_last_not_of(' ') - first + 1);
    }
    return text;
  }
  void Resize(std::int16_t lines, std::int16_t columns) {
    screen_->Resize(lines, columns);
    app_->DispatchPending();
  }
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
  CloseWhenShown("More Button");
  const std::string& message = ShownScreen();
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

// 30 rows on a terminal shrunk below 43 lines: the notice names the keys that
// still answer, and only those do.
TEST_F(LayoutsTest, ThirtyRowsOnAShrunkTerminalLeaveExitCloseAndLess) {
  constexpr tk::KeyEvent kAltSpace{tk::Key::Char, U' ', tk::kAltMask};
  constexpr tk::KeyEvent kEnter{tk::Key::Enter, 0, 0};
  auto alt = [](char letter) {
    return tk::KeyEvent{tk::Key::Char, char32_t(letter), tk::kAltMask};
  };
  struct Case {
    const char* name;
    std::int16_t lines;
    std::vector<tk::KeyEvent> keys;
    bool ends;
    std::int16_t lastRow;
  };
  const Case kCases[] = {
      {"Alt+X", 30, {alt('x')}, true, 29},
      {"the control menu's Close", 30, {kAltSpace, kEnter}, true, 29},
      {"Alt+L with room for 10 rows", 30, {alt('l')}, false, 9},
      {"Alt+X without room for 10 rows", 20, {alt('x')}, true, 29},
      {"Alt+L without room for 10 rows", 20, {alt('l')}, false, 29},
      {"the other access keys", 30, {alt('c'), alt('p'), alt('a'), alt('m'), alt('e')}, false, 29},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Start(43);
    Type("na\t");
    Resize(c.lines, 80);
    ASSERT_TRUE(app_->TerminalTooSmall());
    for (const tk::KeyEvent& key : c.keys)
      screen_->Push(key);
    app_->DispatchPending();
    EXPECT_EQ(app_->Ended() || !form_->IsLoaded(), c.ends);  // Exit, or no form left
    EXPECT_EQ(form_->LastRow, c.lastRow);
    EXPECT_EQ(printer_.documentsEnded(), 0);
    EXPECT_EQ(form_->Rows.Symbol[0], "Na ");
    if (c.lastRow == 9) {
      EXPECT_FALSE(app_->TerminalTooSmall());
      EXPECT_EQ(Focused(), "txtNumber(0)");
      EXPECT_EQ(At(2, 1, 3), "Na ");
    }
  }
}

TEST_F(LayoutsTest, TheNoticeOffersLessOnlyWhereTenRowsFit) {
  struct Case {
    std::int16_t lines;
    const char* says;
  };
  constexpr Case kCases[] = {
      {42, "at least 80 x 43; this one is 80 x 42. 1 line missing. Alt+L: 10 rows. Alt+X: exit."},
      {30, "this one is 80 x 30. 13 lines missing. Alt+L: 10 rows. Alt+X: exit."},
      {20, "this one is 80 x 20. 23 lines missing. Alt+X: exit."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    Start(43);
    Resize(c.lines, 80);
    EXPECT_NE(Notice().find(c.says), std::string::npos) << Notice();
  }
  Resize(30, 80);  // grown back to room for 10 rows
  EXPECT_NE(Notice().find("Alt+L: 10 rows."), std::string::npos) << Notice();
}

TEST_F(LayoutsTest, TheRemovedMoreButtonComesBackAtFortyThreeLines) {
  Start(42);
  screen_->SetIdleHook([&] {
    if (screen_->Dump().find("More Button") != std::string::npos)
      screen_->Press(tk::Key::Enter);
  });
  Alt('m');
  ASSERT_FALSE(form_->cmdMore.visible);
  Resize(42, 100);
  EXPECT_FALSE(form_->cmdMore.visible);
  Resize(43, 80);
  EXPECT_TRUE(form_->cmdMore.visible);
  EXPECT_EQ(At(12, 65, 12), "│   More   │");
  Alt('m');
  EXPECT_EQ(form_->LastRow, 29);
  EXPECT_EQ(app_->TextScreenLines(), 43);
}

// One rule for 30 rows, 43 lines: start-up, the More button and the size
// notice agree at 42, 43 and 44 lines, and 10 rows never need more than 24.
TEST_F(LayoutsTest, ThirtyRowsNeedFortyThreeLinesEverywhere) {
  struct Case {
    std::int16_t lines;
    std::int16_t startRows;  // rows of the layout the program starts in
    bool moreSwitches;       // More from 10 rows gives 30
    bool thirtyRowsFit;      // 30 rows shrunk to these lines show the form
  };
  constexpr Case kCases[] = {{42, 10, false, false}, {43, 30, true, true}, {44, 30, true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    Start(c.lines);
    EXPECT_EQ(form_->LastRow + 1, c.startRows);
    EXPECT_FALSE(app_->TerminalTooSmall());
    EXPECT_EQ(mainform::DisplayForm::LinesForRows(30) <= c.lines, c.thirtyRowsFit);
    if (c.startRows == 30)
      Alt('l');
    ASSERT_EQ(form_->LastRow, 9);
    EXPECT_FALSE(app_->TerminalTooSmall());
    CloseWhenShown("More Button");
    Alt('m');
    EXPECT_EQ(form_->LastRow == 29, c.moreSwitches);
    EXPECT_EQ(ShownScreen().empty(), c.moreSwitches);
    EXPECT_EQ(form_->cmdMore.visible, c.moreSwitches);

    Start(50);  // 30 rows, then the terminal shrinks to the lines of the case
    Resize(c.lines, 80);
    EXPECT_EQ(app_->TerminalTooSmall(), !c.thirtyRowsFit);
    EXPECT_EQ(Notice().find("at least 80 x 43") != std::string::npos, !c.thirtyRowsFit) << Notice();
    if (c.thirtyRowsFit) {
      EXPECT_EQ(At(39, 19, 11), "Molar Mass:");
    }
  }
}

TEST_F(LayoutsTest, TenRowsNeedTwentyFourLines) {
  EXPECT_EQ(mainform::DisplayForm::LinesForRows(10), 24);
  EXPECT_EQ(mainform::DisplayForm::LinesForRows(11), 43);
  Start(24);
  EXPECT_FALSE(app_->TerminalTooSmall());
  EXPECT_EQ(At(22, 19, 11), "Molar Mass:");
  Resize(23, 80);
  EXPECT_NE(Notice().find("at least 80 x 24; this one is 80 x 23. 1 line missing."),
            std::string::npos)
      << Notice();
}

// A box open when the terminal shrinks: on the notice Alt+X and the control
// menu's Close still end the program, and nothing else answers.
TEST_F(LayoutsTest, TheNoticeEndsTheProgramWhateverBoxIsOpen) {
  constexpr tk::KeyEvent kAltSpace{tk::Key::Char, U' ', tk::kAltMask};
  constexpr tk::KeyEvent kEnter{tk::Key::Enter, 0, 0};
  constexpr tk::KeyEvent kAltX{tk::Key::Char, U'x', tk::kAltMask};
  struct Case {
    const char* name;
    const char* typed;    // opens the box
    const char* boxText;  // shows that the box is open
    std::vector<tk::KeyEvent> keys;
  };
  const Case kCases[] = {
      {"About, Alt+X", "\x1b", "Quantora 1.0", {kAltX}},
      {"About, Close", "\x1b", "Quantora 1.0", {kAltSpace, kEnter}},
      {"Number Entry, Alt+X", "c2147483648\t", "Number Entry", {kAltX}},
      {"Number Entry, Close", "c2147483648\t", "Number Entry", {kAltSpace, kEnter}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Start(25);
    std::string notice;
    int step = 0;
    screen_->SetIdleHook([&] {
      if (step == 0 && Dump().find(c.boxText) != std::string::npos) {
        screen_->Resize(20, 80);
        step = 1;
      } else if (step == 1) {
        notice = Notice();
        screen_->Push(tk::KeyEvent{tk::Key::Char, U'c', tk::kAltMask});  // Clear: not on the notice
        for (const tk::KeyEvent& key : c.keys)
          screen_->Push(key);
        step = 2;
      }
    });
    if (std::string(c.boxText) == "Quantora 1.0") {
      Alt('a');
    } else {
      Type(c.typed);
    }
    EXPECT_EQ(step, 2) << Dump();
    EXPECT_NE(notice.find("4 lines missing. Alt+X: exit."), std::string::npos) << notice;
    EXPECT_TRUE(app_->Ended());
  }
}

// With 30 rows and a box open, the notice offers only Alt+X: Less would pull
// the rows away from under the box's caller. Enlarged, the box is back.
TEST_F(LayoutsTest, TheBoxOpenBehindTheNoticeComesBackWithTheTerminal) {
  Start(43);
  Type("na\t");
  std::string notice;
  int step = 0;
  screen_->SetIdleHook([&] {
    if (step == 0 && Dump().find("Quantora 1.0") != std::string::npos) {
      screen_->Resize(30, 80);
      step = 1;
    } else if (step == 1) {
      notice = Notice();
      screen_->Alt('l');
      screen_->Alt('o');
      step = 2;
    } else if (step == 2) {
      screen_->Resize(43, 80);  // at once: after the keys above
      step = 3;
    } else if (step == 3) {
      EXPECT_FALSE(app_->TerminalTooSmall());
      EXPECT_NE(Dump().find("Quantora 1.0"), std::string::npos) << Dump();
      EXPECT_EQ(Dump().find("More Button"), std::string::npos) << Dump();
      screen_->Press(tk::Key::Enter);
      step = 4;
    }
  });
  Alt('a');
  EXPECT_EQ(step, 4) << Dump();
  EXPECT_NE(notice.find("13 lines missing. Alt+X: exit."), std::string::npos) << notice;
  EXPECT_EQ(notice.find("Alt+L"), std::string::npos) << notice;
  EXPECT_FALSE(app_->Ended());
  EXPECT_EQ(form_->LastRow, 29);
  EXPECT_EQ(Dump().find("Quantora 1.0"), std::string::npos) << Dump();
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(At(2, 1, 3), "Na ");
}

// Columns, not lines, are missing: the layout follows the lines, the notice
// says what is missing, and widening the terminal shows the form.
TEST_F(LayoutsTest, ANarrowTallTerminalStartsWithThirtyRowsBehindTheNotice) {
  Start(50, 79);
  EXPECT_EQ(form_->LastRow, 29);
  EXPECT_EQ(form_->cmdMore.caption, "&Less");
  EXPECT_TRUE(form_->cmdMore.visible);
  EXPECT_NE(Notice().find("this one is 79 x 50. 1 column missing. Alt+X: exit."), std::string::npos)
      << Notice();
  EXPECT_EQ(Notice().find("More Button"), std::string::npos);
  Resize(50, 80);
  EXPECT_FALSE(app_->TerminalTooSmall());
  EXPECT_EQ(At(39, 19, 11), "Molar Mass:");
  EXPECT_EQ(Focused(), "txtElement(0)");
}

}  // namespace

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

constexpr std::int16_t kTop = DemoForm::kScreenTop;
constexpr std::int16_t kLeft = DemoForm::kScreenLeft;

// The first click brings the focus and keeps the selection that gaining it
// made, as Tab would; the next click, in the focused field, places the caret.
TEST(Mouse, ClickIntoFieldSelectsAsTheKeyboardDoesThenPlacesTheCaret) {
  Harness h;
  h.StartInName();
  h.form.txtCount.SetText("12345");
  h.form.txtCount.onGotFocus = [&] {
    h.form.log.push_back("got txtCount");
    h.form.txtCount.SetSelLength(5);  // a handler that selects everything
  };
  // The field's first cell is at interior column 8, so this click points at offset 2. The checks
  // below expect start 0 and length 5, which shows that the offset was not used.
  h.screen.Click(kTop + 3, kLeft + 8 + 2);
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got txtCount"}));
  EXPECT_EQ(h.form.txtCount.SelStart(), 0);
  EXPECT_EQ(h.form.txtCount.SelLength(), 5);
  // The caret stands at the end of the selection: start 0 plus length 5.
  EXPECT_EQ(h.screen.Cursor().column, kLeft + 8 + 5);

  h.screen.Click(kTop + 3, kLeft + 8 + 2);
  h.Run();
  // Still two entries: a click in the field that already has the focus runs no focus handlers.
  EXPECT_EQ(h.form.log.size(), 2u);
  EXPECT_EQ(h.form.txtCount.SelStart(), 2);
  EXPECT_EQ(h.form.txtCount.SelLength(), 0);
  EXPECT_EQ(h.screen.Cursor().column, kLeft + 8 + 2);
}

TEST(Mouse, ClickPastTheTextPutsCaretAtItsEnd) {
  Harness h;
  h.StartInName();
  h.form.txtName.SetText("ab");
  // Offset 7 lies beyond the two characters of "ab", so the caret is limited to 2.
  h.screen.Click(kTop + 1, kLeft + 8 + 7);
  h.Run();
  EXPECT_EQ(h.form.txtName.SelStart(), 2);
  EXPECT_TRUE(h.form.log.empty()) << "the field had the focus already";
}

TEST(Mouse, RedirectedFocusLeavesCaretAlone) {
  Harness h;
  h.StartInName();
  h.form.txtCount.SetText("12345");
  // Takes the focus back while it is on its way to txtCount. The click would have put the caret at
  // offset 2, but since the field did not end up with the focus its caret stays at 0.
  h.form.txtName.onLostFocus = [&] { h.form.SetFocus(h.form.txtName); };
  h.screen.Click(kTop + 3, kLeft + 8 + 2);
  h.Run();
  EXPECT_EQ(h.Focus(), "txtName");
  EXPECT_EQ(h.form.txtCount.SelStart(), 0);
}

TEST(Mouse, ClickOnButtonFocusesAndPressesIt) {
  Harness h;
  h.StartInName();
  h.screen.Click(kTop + 6, kLeft + 16);  // top left cell of cmdQuit
  h.Run();
  // The order matters: both focus handlers run before the click handler.
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdQuit", "click cmdQuit"}));
}

TEST(Mouse, RedirectedFocusCancelsTheClick) {
  Harness h;
  h.StartInName();
  // The button is pressed only if it really got the focus. Here txtName takes it back, so the log
  // shows txtName regaining it and no click on cmdQuit.
  h.form.txtName.onLostFocus = [&] {
    h.form.log.push_back("lost txtName");
    h.form.SetFocus(h.form.txtName);
  };
  h.screen.Click(kTop + 7, kLeft + 20);
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got txtName"}));
}

TEST(Mouse, ClicksThatHitNothingChangeNothing) {
  struct Case {
    const char* name;
    std::int16_t line;
    std::int16_t column;
  };
  // The form's frame starts at (2, 10), so (0, 0) is outside it and `kLeft - 1` is its left
  // border. The label case shows that clicking a label does not hand the focus to the field beside
  // it.
  constexpr Case kCases[] = {
      {"outside the form", 0, 0},
      {"on the frame", kTop + 5, kLeft - 1},
      {"empty interior", kTop + 12, kLeft + 40},
      {"on a label", kTop + 3, kLeft + 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.StartInName();
    h.screen.Click(c.line, c.column);
    h.Run();
    EXPECT_TRUE(h.form.log.empty());
    EXPECT_EQ(h.Focus(), "txtName");
  }
}

TEST(Mouse, DisabledOrHiddenControlsTakeNoClick) {
  Harness h;
  h.StartInName();
  h.form.cmdQuit.enabled = false;
  h.form.cmdGo.visible = false;
  // Both points lie within the buttons: cmdQuit starts at interior column 16 and cmdGo at column
  // 2, each 12 wide. An empty log also means that txtName did not lose the focus.
  h.screen.Click(kTop + 7, kLeft + 20);
  h.screen.Click(kTop + 7, kLeft + 4);
  h.Run();
  EXPECT_TRUE(h.form.log.empty());
}

TEST(Mouse, OtherButtonsAndReleasesAreIgnored) {
  Harness h;
  h.StartInName();
  // The last member tells a press from a release: first a right button press, then a left button
  // release, both over cmdQuit.
  h.screen.Push(MouseEvent{kTop + 7, kLeft + 20, MouseButton::Right, true});
  h.screen.Push(MouseEvent{kTop + 7, kLeft + 20, MouseButton::Left, false});
  h.Run();
  EXPECT_TRUE(h.form.log.empty());
}

}  // namespace
}  // namespace tk::testing

// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// Exercises an array of text boxes that grows and shrinks while the form runs. The harness adds
// element 0 to the demo form before the start, and later elements are loaded from it. The handlers
// belong to the array and receive the element index, so one set serves all elements and writes to
// the form's log. Tests queue input on the virtual screen, call Run to dispatch it, then compare
// the log, the focus or the screen.
struct ArrayHarness : Harness {
  ArrayHarness() : rows(form.AddArray<TextBox>("txtRow")) {
    TextBox& first = rows[0];
    first.top = 10;
    first.left = 6;
    first.width = 11;
    first.height = 1;
    first.SetBackground({3, {.monochrome = kAttrUnderline}});
    first.foreColor = 1;
    first.tabIndex = 6;
    first.SetText("1");
    first.tag = "first";
    rows.onGotFocus = [this](std::int16_t i) { form.log.push_back("got " + std::to_string(i)); };
    rows.onLostFocus = [this](std::int16_t i) { form.log.push_back("lost " + std::to_string(i)); };
    rows.onKeyPress = [this](std::int16_t i, std::int16_t& code) {
      form.log.push_back("press " + std::to_string(i) + " " + std::to_string(code));
      if (code == 'x')
        code = 0;
    };
    rows.onKeyUp = [this](std::int16_t i, std::int16_t& code, std::int16_t shift) {
      form.log.push_back("up " + std::to_string(i) + " " + std::to_string(code) + " " +
                         std::to_string(shift));
    };
  }
  ControlArray<TextBox>& rows;
};

TEST(ControlArray, LoadCopiesElementZeroHiddenAndLastInTabOrder) {
  ArrayHarness h;
  h.app.Start(h.form);
  // Changed after the start, so that the copy is shown to take the current text and not the
  // initial "1".
  h.rows[0].SetText("typed");
  TextBox& second = h.rows.Load(1);
  EXPECT_TRUE(h.rows.Exists(1));
  EXPECT_EQ(second.Index(), 1);
  EXPECT_EQ(second.Name(), "txtRow");
  EXPECT_EQ(&second.Owner(), &h.form);
  EXPECT_EQ(second.Text(), "typed");
  EXPECT_EQ(second.left, 6);
  EXPECT_EQ(second.width, 11);
  EXPECT_EQ(second.height, 1);
  EXPECT_EQ(second.backColor, 3);
  EXPECT_EQ(second.fallback.monochrome, kAttrUnderline);
  EXPECT_EQ(second.foreColor, 1);
  EXPECT_FALSE(second.visible);
  // Element 0 has the highest tab index so far, 6, so the new one gets 7.
  EXPECT_EQ(second.tabIndex, 7);
  EXPECT_EQ(&h.rows.Load(1), &second) << "loading an existing element returns it";
}

TEST(ControlArray, HandlersReceiveTheElementIndex) {
  ArrayHarness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.rows[0]); };
  h.app.Start(h.form);
  TextBox& second = h.rows.Load(1);
  second.top = 12;
  second.visible = true;
  // The "a" goes in before the "1" and gives "a1". The "x" is logged, then discarded because the
  // handler sets its code to 0. The key-up of Tab already belongs to element 1, which has the
  // focus by then.
  h.screen.Type("ax\t");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"got 0", "press 0 97", "up 0 65 0", "press 0 120", "up 0 88 0",
                             "lost 0", "got 1", "up 1 9 0"}));
  EXPECT_EQ(h.rows[0].Text(), "a1");
}

TEST(ControlArray, NewElementsComeLastInTabOrder) {
  ArrayHarness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdQuit); };
  h.app.Start(h.form);
  h.rows.Load(1).visible = true;
  // From cmdQuit (5) the first Tab reaches element 0 (6) and the second reaches element 1 (7).
  h.screen.Type("\t\t");
  h.Run();
  EXPECT_EQ(h.Focus(), "txtRow");
  EXPECT_EQ(h.app.Focused()->Index(), 1);
}

TEST(ControlArray, UnloadRemovesWithoutHandlersAndDropsTheFocus) {
  ArrayHarness h;
  h.app.Start(h.form);
  TextBox& second = h.rows.Load(1);
  second.visible = true;
  second.top = 12;
  h.form.SetFocus(second);
  // Up edits nothing; it only gives the dispatcher an event, after which the focus request has
  // been applied.
  h.screen.Press(Key::Up);
  h.Run();
  ASSERT_EQ(h.form.ActiveControl(), &second);
  h.form.log.clear();

  h.rows.Unload(1);
  EXPECT_FALSE(h.rows.Exists(1));
  EXPECT_EQ(h.form.ActiveControl(), nullptr);
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_TRUE(h.form.log.empty());
  // The cells the element occupied must be blank again.
  EXPECT_EQ(h.screen.TextAt(DemoForm::kScreenTop + 12, DemoForm::kScreenLeft + 6, 11),
            std::string(11, ' '));
}

TEST(ControlArray, PendingFocusOnUnloadedElementIsDropped) {
  ArrayHarness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.form.txtName); };
  h.app.Start(h.form);
  TextBox& second = h.rows.Load(1);
  h.form.SetFocus(second);  // hidden: the request waits
  h.rows.Unload(1);
  // This element has the same index as the unloaded one, but must not inherit the focus request
  // made for it.
  TextBox& again = h.rows.Load(1);
  again.visible = true;
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.Focus(), "txtName");
}

TEST(ControlArray, ElementZeroCannotBeUnloaded) {
  ArrayHarness h;
  h.app.Start(h.form);
  // Neither the original element nor an index that was never loaded may cause any change.
  h.rows.Unload(0);
  h.rows.Unload(5);
  EXPECT_TRUE(h.rows.Exists(0));
  EXPECT_EQ(h.rows[0].Text(), "1");
}

TEST(ControlArray, UnloadInsideOwnHandlerIsSafe) {
  ArrayHarness h;
  h.app.Start(h.form);
  TextBox& second = h.rows.Load(1);
  second.visible = true;
  // The element goes away while its own key press is being handled, and `code` is still written
  // afterwards, so dispatching must not depend on the element once the handler returns.
  h.rows.onKeyPress = [&](std::int16_t index, std::int16_t& code) {
    if (index == 1)
      h.rows.Unload(1);
    code = 0;
  };
  h.form.SetFocus(second);
  h.screen.Type("z");
  h.Run();
  EXPECT_FALSE(h.rows.Exists(1));
}

}  // namespace
}  // namespace tk::testing

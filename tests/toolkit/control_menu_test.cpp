// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// The menu pops up below the "[-]" box at (2, 11): its item line is line 4.
constexpr std::int16_t kItemLine = 4;

// The open menu is an overlay that hides the text cursor, and the C of "Close" is underlined as
// its access letter.
TEST(ControlMenu, AltSpaceOpensMenuShowingClose) {
  Harness h;
  h.StartInName();
  h.screen.Alt(' ');
  h.Run();
  EXPECT_TRUE(h.app.ControlMenuOpen());
  EXPECT_EQ(h.screen.TextAt(kItemLine, 13, 5), "Close");
  EXPECT_EQ(h.screen.CellAt(kItemLine, 13).attrs & kAttrUnderline, kAttrUnderline);
  EXPECT_FALSE(h.screen.Cursor().visible);
}

TEST(ControlMenu, CloseUnloadsTheFormAndRunReturns) {
  struct Case {
    const char* name;
    bool byMouse;
    KeyEvent key;
  };
  const Case kCases[] = {
      {"enter", false, {Key::Enter, 0, 0}},
      {"letter", false, {Key::Char, U'c', 0}},
      {"click on item", true, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    // Run starts the form itself here, so StartInName cannot be used and the "got txtName" entry
    // stays in the log.
    h.form.onLoad = [&] { h.form.SetFocus(h.form.txtName); };
    h.form.onUnload = [&] { h.form.log.push_back("unload"); };
    // The first click only opens the menu; the event queued next makes the choice.
    h.screen.Click(2, 12);  // the control-menu box
    if (c.byMouse) {
      h.screen.Click(kItemLine, 14);
    } else {
      h.screen.Push(c.key);
    }
    // Input still queued when the form closes must reach no control.
    h.screen.Type("never typed");
    EXPECT_EQ(h.app.Run(h.form), 0);
    EXPECT_FALSE(h.form.IsLoaded());
    EXPECT_EQ(h.form.log, (Log{"got txtName", "unload"}));
    EXPECT_EQ(h.form.txtName.Text(), "");
  }
}

TEST(ControlMenu, EscOrClickElsewhereClosesMenuOnly) {
  struct Case {
    const char* name;
    Event event;
  };
  const Case kCases[] = {
      {"esc", KeyEvent{Key::Escape, 0, 0}},
      {"alt space", KeyEvent{Key::Char, U' ', kAltMask}},
      {"click elsewhere", MouseEvent{20, 70, MouseButton::Left, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.StartInName();
    h.screen.Alt(' ');
    h.screen.Push(c.event);
    h.Run();
    EXPECT_FALSE(h.app.ControlMenuOpen());
    EXPECT_TRUE(h.form.IsLoaded());
    EXPECT_TRUE(h.form.log.empty());
    // The label starts at interior (1, 1), which is screen cell (4, 12), just where the menu was;
    // reading it proves that the covered cells were drawn again.
    EXPECT_EQ(h.screen.TextAt(kItemLine, 12, 5), "Name:");
  }
}

// Tab, the arrows and even the access key of cmdGo are swallowed: no focus change, no key-up, no
// click.
TEST(ControlMenu, OpenMenuTakesEveryKey) {
  Harness h;
  h.StartInName();
  h.screen.Alt(' ');
  h.screen.Type("ab\t");
  h.screen.Press(Key::Up);
  h.screen.Press(Key::Down);
  h.screen.Alt('g');
  h.Run();
  EXPECT_TRUE(h.app.ControlMenuOpen());
  EXPECT_TRUE(h.form.log.empty());
  EXPECT_EQ(h.form.txtName.Text(), "");
}

TEST(ControlMenu, FormWithoutControlBoxHasNoMenu) {
  Harness h;
  h.form.controlBox = false;
  h.StartInName();
  h.screen.Alt(' ');
  // The same cell opens the menu when the form has a control box.
  h.screen.Click(2, 12);
  h.Run();
  EXPECT_FALSE(h.app.ControlMenuOpen());
}

TEST(ControlMenu, ClosingOneOfTwoFormsKeepsRunning) {
  Harness h;
  Form other(h.app);
  other.caption = "Other";
  other.top = 18;
  other.left = 0;
  other.height = 5;
  other.width = 30;
  h.app.Start(h.form);
  // Shown last, so it lies on top and takes the keys.
  other.Show();
  h.screen.Alt(' ');  // the menu of the top form, "Other"
  h.screen.Press(Key::Enter);
  // The hook runs once the queue is empty, after the menu has closed "Other". Its log entry shows
  // that the application still reaches the idle state with one form left.
  h.screen.SetIdleHook([&] { h.form.log.push_back(other.IsLoaded() ? "other" : "no other"); });
  h.Run();
  EXPECT_FALSE(other.IsLoaded());
  EXPECT_TRUE(h.form.IsLoaded());
  EXPECT_EQ(h.form.log, (Log{"no other"}));
}

}  // namespace
}  // namespace tk::testing

// SPDX-License-Identifier: MIT
// Pasted text: characters for the focused text field, never keys or commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

bool Clicked(const Log& log) {
  return std::any_of(log.begin(), log.end(),
                     [](const std::string& entry) { return entry.starts_with("click "); });
}

struct TextCase {
  const char* what;
  const char* pasted;
  const char* typed;
};

const TextCase kTextCases[] = {
    {"letters", "abc", "abc"},
    {"Tab and Esc",
     "h2o2\tna\x1b"
     "c",
     "h2o2nac"},
    {"Esc and a letter are no Alt+letter", "\x1bg\x1bq", "gq"},
    {"line ends", "a\r\nb\n", "ab"},
    {"DEL and Backspace delete nothing", "ab\x7f\x08", "ab"},
    {"C1 controls", "x\u0085\u009by", "xy"},
    {"an escape sequence loses its ESC", "\x1b[A", "[A"},
    {"characters the field refuses", "a\u00e9b", "ab"},
};

TEST(Paste, TypesItsTextIntoTheFocusedFieldWithoutItsControls) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.what);
    Harness h;
    h.StartInName();
    h.screen.Paste(c.pasted);
    h.Run();
    EXPECT_EQ(h.form.txtName.Text(), c.typed);
    EXPECT_EQ(h.Focus(), "txtName");
    EXPECT_FALSE(Clicked(h.form.log));
    EXPECT_EQ(h.screen.BellCount(), 0);
  }
}

// The field's handlers see each character as they see a typed one.
TEST(Paste, EachCharacterComesAsAKeyPressAndKeyUp) {
  Harness h;
  h.StartInName();
  h.screen.Paste("a\t1");
  h.Run();
  EXPECT_EQ(h.form.log,
            (Log{"press txtName 97", "up txtName 65 0", "press txtName 49", "up txtName 49 0"}));
}

TEST(Paste, OnAButtonItRingsTheBellAndPressesNothing) {
  Harness h;
  h.StartInName();
  h.form.SetFocus(h.form.cmdGo);
  h.screen.Paste(" gq\r");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo"}));
  EXPECT_EQ(h.Focus(), "cmdGo");
  EXPECT_EQ(h.screen.BellCount(), 1);
}

// The characters after the focus moved off the text fields, or after a box
// opened, are dropped: they were meant for the field the paste began in.
TEST(Paste, StopsWhereTheFocusLeavesTheFieldsOrABoxOpens) {
  for (const bool box : {false, true}) {
    SCOPED_TRACE(box ? "a box" : "the focus on a button");
    Harness h;
    h.StartInName();
    h.form.txtName.onKeyPress = [&h, box](std::int16_t& code) {
      if (code != '!')
        return;
      if (box) {
        h.app.MsgBox("Stop.", "Paste");
      } else {
        h.form.SetFocus(h.form.cmdGo);
      }
    };
    h.screen.SetIdleHook([&h] {
      if (h.screen.Dump().find("Stop.") != std::string::npos)
        h.screen.Press(Key::Enter);
    });
    h.screen.Paste("ab!g q");
    h.Run();
    EXPECT_EQ(h.form.txtName.Text(), "ab!");
    EXPECT_FALSE(Clicked(h.form.log));
    EXPECT_EQ(h.screen.BellCount(), 1);
  }
}

TEST(Paste, WhileTheControlMenuOrTheSizeNoticeStandsNothingIsTyped) {
  for (const bool menu : {true, false}) {
    SCOPED_TRACE(menu ? "control menu" : "size notice");
    Harness h;
    h.StartInName();
    if (menu) {
      h.screen.Alt(' ');
    } else {
      h.screen.Resize(20, 70);
    }
    h.screen.Paste("c");
    h.Run();
    EXPECT_EQ(h.form.txtName.Text(), "");
    EXPECT_EQ(h.app.ControlMenuOpen(), menu);
    EXPECT_TRUE(h.form.IsLoaded());
    EXPECT_EQ(h.screen.BellCount(), 1);
  }
}

}  // namespace
}  // namespace tk::testing

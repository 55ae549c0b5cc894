// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// Opens message boxes from inside handlers and checks that MsgBox returns only after the box has
// closed. While it is open, MsgBox dispatches input itself, so a test cannot act between the two
// moments directly; it installs an idle hook, which runs when the queue is empty, looks at the
// screen there and queues the closing event. The hook must be in place before Run. The remaining
// tests cover focus changes around a box, its placement, and what happens without input.
constexpr const char* kText = "The number you entered,\r2147483648\ris too large to handle.";
// 23 columns of text: the box is 29 wide and 10 high, at (7, 25) on 25 lines.
constexpr std::int16_t kBoxTop = 7;
constexpr std::int16_t kBoxLeft = 25;
// The button's middle row is row 7 of the box: 7 + 7 = 14.
constexpr std::int16_t kOkLine = 14;  // middle line of the OK button
// The button spans columns 33 to 44, so this hits its inside.
constexpr std::int16_t kOkColumn = 38;

struct BoxHarness : Harness {
  BoxHarness() {
    StartInName();
    // The two entries bracket the call, so anything logged between them happened while the box was
    // open.
    form.cmdGo.onClick = [this] {
      form.log.push_back("box opens");
      app.MsgBox(kText, "Number Entry");
      form.log.push_back("box closed");
    };
  }
  // On the first idle moment, runs `whileShown` and queues `close`.
  void CloseWith(std::function<void()> whileShown, std::function<void()> close) {
    // `done` lives in the hook itself and makes it act once; otherwise each later idle moment
    // would queue another closing event.
    screen.SetIdleHook([this, whileShown, close, done = false]() mutable {
      if (done)
        return;
      done = true;
      whileShown();
      close();
    });
  }
};

TEST(MessageBox, ShowsTitleTextLinesAndFocusedOk) {
  BoxHarness h;
  std::vector<std::string> lines;
  h.CloseWith(
      [&] {
        for (std::int16_t line = kBoxTop; line < kBoxTop + 10; ++line) {
          lines.push_back(h.screen.TextAt(line, kBoxLeft, 29));
        }
      },
      [&] { h.screen.Press(Key::Enter); });
  h.screen.Alt('g');
  h.Run();
  ASSERT_EQ(lines.size(), 10u);
  // The 14 characters of the title with its blanks leave 13 of the 27 inner columns; the odd one
  // goes to the right.
  EXPECT_EQ(lines[0], "┌────── Number Entry ───────┐");
  EXPECT_EQ(lines[1], "│                           │");
  EXPECT_EQ(lines[2], "│  The number you entered,  │");
  EXPECT_EQ(lines[3], "│  2147483648               │");
  EXPECT_EQ(lines[4], "│  is too large to handle.  │");
  EXPECT_EQ(lines[5], "│                           │");
  EXPECT_EQ(lines[6], "│       ╔══════════╗        │");
  EXPECT_EQ(lines[7], "│       ║  > OK <  ║        │");
  EXPECT_EQ(lines[8], "│       ╚══════════╝        │");
  EXPECT_EQ(lines[9], "└───────────────────────────┘");
}

TEST(MessageBox, ClosesOnEnterEscSpaceAltOAndClickOnOk) {
  struct Case {
    const char* name;
    Event event;
  };
  const Case kCases[] = {
      {"enter", KeyEvent{Key::Enter, 0, 0}},
      {"esc", KeyEvent{Key::Escape, 0, 0}},
      {"space", KeyEvent{Key::Char, U' ', 0}},
      {"alt o", KeyEvent{Key::Char, U'o', kAltMask}},
      {"click on OK", MouseEvent{kOkLine, kOkColumn, MouseButton::Left, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BoxHarness h;
    h.CloseWith([] {}, [&] { h.screen.Push(c.event); });
    h.screen.Alt('g');
    h.Run();
    EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo", "box opens", "box closed"}));
    EXPECT_EQ(h.Focus(), "cmdGo");
  }
}

TEST(MessageBox, OtherInputLeavesItOpenAndReachesNothingBelow) {
  BoxHarness h;
  bool stillShown = false;
  h.CloseWith(
      [&] {
        h.screen.Type("abc\t");
        h.screen.Click(DemoForm::kScreenTop + 1, DemoForm::kScreenLeft + 8);  // txtName, below
        h.screen.Alt('q');
      },
      [&] {
        // Two idle moments are needed: the first queues the input that must be ignored, and the
        // second comes after the box has swallowed it. Only then can the test see that the box is
        // still there, and close it.
        h.screen.SetIdleHook([&, done = false]() mutable {
          if (done)
            return;
          done = true;
          stillShown = h.screen.TextAt(kBoxTop, kBoxLeft + 7, 14) == " Number Entry ";
          h.screen.Press(Key::Enter);
        });
      });
  h.screen.Alt('g');
  h.Run();
  EXPECT_TRUE(stillShown);
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo", "box opens", "box closed"}));
  EXPECT_EQ(h.form.txtName.Text(), "");
}

TEST(MessageBox, CoveredSurfaceIsShownAgainAfterClosing) {
  BoxHarness h;
  h.form.currentY = 10;  // screen line 13, under the box
  // Tab positions count from 1, so 17 is interior column 16, and 11 + 16 = 27.
  h.form.PrintTab(17);   // screen column 27
  h.form.Print("kept text");
  std::string covered;
  h.CloseWith([&] { covered = h.screen.TextAt(13, 27, 9); }, [&] { h.screen.Press(Key::Enter); });
  h.screen.Alt('g');
  h.Run();
  // The box must really hide the text, or finding it afterwards would prove nothing.
  EXPECT_NE(covered, "kept text");
  EXPECT_EQ(h.screen.TextAt(13, 27, 9), "kept text");
  EXPECT_EQ(h.screen.TextAt(kBoxTop, kBoxLeft + 7, 14).find("Number"), std::string::npos);
}

// The box opens in the middle of a focus change. The box's own button has the focus meanwhile, and
// the form's change is completed only after the handler returns, with the request made after the
// box.
TEST(MessageBox, OpenedInsideLostFocusHandlerThenFocusBack) {
  BoxHarness h;
  h.form.txtName.onLostFocus = [&] {
    h.form.log.push_back("lost txtName");
    h.app.MsgBox(kText, "Number Entry");
    h.form.log.push_back("after box");
    h.form.SetFocus(h.form.txtName);
  };
  h.CloseWith([&] { h.form.log.push_back(h.app.Focused()->Name() + " focused"); },
              [&] { h.screen.Press(Key::Enter); });
  h.screen.Type("\t");
  h.Run();
  EXPECT_EQ(h.form.log,
            (Log{"lost txtName", "cmdOK focused", "after box", "got txtName", "up txtName 9 0"}));
  EXPECT_EQ(h.Focus(), "txtName");
}

TEST(MessageBox, FocusRequestedBeforeTheBoxIsAppliedAfterTheHandler) {
  BoxHarness h;
  h.form.cmdGo.onClick = [&] {
    // The request stays pending while the box is open: it neither takes the focus from the OK
    // button nor gets lost, and is applied when the click handler returns.
    h.form.SetFocus(h.form.txtCount);
    h.app.MsgBox("Your computer does not support 43 lines on the screen.", "More Button");
    h.form.log.push_back("handler done");
  };
  h.CloseWith([&] { h.form.log.push_back(h.app.Focused()->Name() + " focused"); },
              [&] { h.screen.Press(Key::Enter); });
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo", "cmdOK focused", "handler done",
                             "lost cmdGo", "got txtCount"}));
  EXPECT_EQ(h.Focus(), "txtCount");
}

TEST(MessageBox, CentredOnTallTextScreen) {
  Harness h(43, 80);
  h.app.Start(h.form);
  // SetTextScreen takes columns first, whereas the harness takes lines first.
  ASSERT_TRUE(h.app.SetTextScreen(80, 43));
  h.form.cmdGo.onClick = [&] { h.app.MsgBox("Hi", "T"); };
  std::string title;
  h.screen.SetIdleHook([&, done = false]() mutable {
    if (done)
      return;
    done = true;
    // (43 - 8) / 2 = 17 and (80 - 18) / 2 = 31, both rounded down.
    title = h.screen.TextAt(17, 31, 18);  // 18 wide, 8 high: at (17, 31)
    h.screen.Press(Key::Enter);
  });
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(title, "┌────── T ───────┐");
}

TEST(MessageBox, TooManyLinesAreCutSoThatOkStaysOnScreen) {
  Harness h;
  h.app.Start(h.form);
  std::string text = "line 0";
  for (int i = 1; i < 30; ++i)
    text += "\rline " + std::to_string(i);
  h.form.cmdGo.onClick = [&] { h.app.MsgBox(text, "Long"); };
  std::string okLine;
  std::string lastText;
  h.screen.SetIdleHook([&, done = false]() mutable {
    if (done)
      return;
    done = true;
    // 18 lines of text: the box, 18 wide at column 31, fills lines 0..24.
    okLine = h.screen.Line(22);
    lastText = h.screen.TextAt(19, 34, 7);
    h.screen.Click(22, 40);
  });
  h.screen.Alt('g');
  h.Run();
  EXPECT_NE(okLine.find("> OK <"), std::string::npos) << okLine;
  EXPECT_EQ(lastText, "line 17");
  EXPECT_EQ(h.screen.Dump().find("line 0"), std::string::npos) << "closed by the click";
}

// No idle hook is set and the queue is empty, so MsgBox gives up waiting and returns. The Up key
// afterwards makes Run dispatch an event, and the box must be gone from the screen by then.
TEST(MessageBox, ReturnsWhenInputRunsDry) {
  Harness h;
  h.app.Start(h.form);
  h.app.MsgBox("nobody answers", "Wait");
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.screen.Dump().find("nobody"), std::string::npos);
}

}  // namespace
}  // namespace tk::testing

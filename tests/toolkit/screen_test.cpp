// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// Mind the order: the terminal size is given as lines then columns, as VirtualScreen takes it, but
// the requested size as columns then lines, as SetTextScreen does.
struct SizeCase {
  std::int16_t terminalLines;
  std::int16_t terminalColumns;
  std::int16_t columns;
  std::int16_t lines;
  bool succeeds;
  std::int16_t textLinesAfter;
};

// A 24-line terminal is enough for 25 lines, but 42 is not enough for 43. The width of the
// terminal does not count here: 79 columns still pass. Requests for 80 x 30 or 40 x 25 fail even
// on a large terminal, and a refusal leaves the text screen at 25 lines.
constexpr SizeCase kSizeCases[] = {
    {25, 80, 80, 25, true, 25},  {24, 80, 80, 25, true, 25},  {43, 80, 80, 43, true, 43},
    {50, 132, 80, 43, true, 43}, {42, 80, 80, 43, false, 25}, {43, 79, 80, 43, true, 43},
    {44, 80, 80, 43, true, 43},  {50, 80, 80, 30, false, 25}, {50, 80, 40, 25, false, 25},
};

TEST(TextScreen, SetTextScreenRules) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(std::to_string(c.terminalLines) + "x" + std::to_string(c.terminalColumns) +
                 " asks " + std::to_string(c.columns) + "x" + std::to_string(c.lines));
    VirtualScreen screen(c.terminalLines, c.terminalColumns);
    Application app(screen);
    // The text screen starts at 25 lines whatever the terminal has; ScreenLines gives the
    // terminal's own height.
    EXPECT_EQ(app.TextScreenLines(), 25);
    EXPECT_EQ(app.ScreenLines(), c.terminalLines);
    EXPECT_EQ(app.SetTextScreen(c.columns, c.lines), c.succeeds);
    EXPECT_EQ(app.TextScreenLines(), c.textLinesAfter);
  }
}

TEST(TextScreen, BackTo25LinesAlwaysSucceeds) {
  VirtualScreen screen(43, 80);
  Application app(screen);
  ASSERT_TRUE(app.SetTextScreen(80, 43));
  // 20 x 40 is too small even for the short text screen, yet going back to 25 lines must not be
  // refused.
  screen.Resize(20, 40);
  EXPECT_TRUE(app.SetTextScreen(80, 25));
  EXPECT_EQ(app.TextScreenLines(), 25);
}

TEST(TextScreen, MaximizedFormCoversTheTextScreenAfterItGrows) {
  // The terminal has 50 lines but the text screen 25, and a maximized form fills the text screen.
  // The interior is smaller by the frame: 25 - 2 = 23 lines and 80 - 2 = 78 columns.
  Harness h(50, 80);
  h.form.windowState = WindowState::Maximized;
  h.app.Start(h.form);
  EXPECT_EQ(h.form.InteriorLines(), 23);
  EXPECT_EQ(h.form.InteriorColumns(), 78);
  EXPECT_EQ(h.screen.TextAt(0, 0, 1), "┌");
  EXPECT_EQ(h.screen.TextAt(24, 0, 1), "└");
  EXPECT_EQ(h.screen.TextAt(24, 79, 1), "┘");
  EXPECT_EQ(h.screen.TextAt(25, 0, 80), std::string(80, ' '));

  ASSERT_TRUE(h.app.SetTextScreen(80, 43));
  // The handled key brings the repaint at the new size; the interior is then 43 - 2 = 41 lines.
  h.screen.Press(Key::Up);
  h.Run();
  EXPECT_EQ(h.form.InteriorLines(), 41);
  EXPECT_EQ(h.screen.TextAt(24, 0, 1), "│");
  EXPECT_EQ(h.screen.TextAt(42, 0, 1), "└");
  EXPECT_EQ(h.screen.TextAt(43, 0, 80), std::string(80, ' '));
  // Controls stay in interior coordinates: the name label at interior (1, 1).
  EXPECT_EQ(h.screen.TextAt(2, 2, 5), "Name:");
}

TEST(TextScreen, TerminalOneLineShortCutsOnlyTheBottomFrameLine) {
  Harness h(24, 80);
  h.form.windowState = WindowState::Maximized;
  h.app.Start(h.form);
  EXPECT_FALSE(h.app.TerminalTooSmall());
  EXPECT_EQ(h.screen.TextAt(0, 0, 1), "┌");
  EXPECT_EQ(h.screen.TextAt(23, 0, 1), "│");
  EXPECT_EQ(h.screen.TextAt(2, 2, 5), "Name:");
}

TEST(TextScreen, TooSmallTerminalShowsNoticeIgnoresInputAndRecovers) {
  Harness h;
  h.StartInName();
  h.form.txtName.SetText("kept");
  h.form.txtName.SetSelStart(4);
  h.screen.Resize(20, 70);
  // These come after the resize, so they arrive while the notice stands. The click would hit cmdGo
  // if the form still took input.
  h.screen.Type("xyz");
  h.screen.Click(DemoForm::kScreenTop + 7, DemoForm::kScreenLeft + 4);
  h.Run();
  EXPECT_TRUE(h.app.TerminalTooSmall());
  std::string all = h.screen.Dump();
  EXPECT_NE(all.find("needs a terminal of at least 80 x 24; this one is 70 x 20."),
            std::string::npos)
      << all;
  EXPECT_EQ(h.form.txtName.Text(), "kept");
  EXPECT_TRUE(h.form.log.empty());
  EXPECT_FALSE(h.screen.Cursor().visible);

  // Once the terminal is large enough, the form comes back with its text and focus as they were,
  // with no reload.
  h.screen.Resize(25, 80);
  h.Run();
  EXPECT_FALSE(h.app.TerminalTooSmall());
  EXPECT_EQ(h.screen.TextAt(DemoForm::kScreenTop + 1, DemoForm::kScreenLeft + 8, 4), "kept");
  EXPECT_EQ(h.Focus(), "txtName");
}

TEST(TextScreen, NarrowTerminalIsTooSmallToo) {
  // One column short. SetTextScreen accepts this width, but the notice does not. The notice names
  // columns first, the harness lines first.
  Harness h(30, 79);
  h.app.Start(h.form);
  EXPECT_TRUE(h.app.TerminalTooSmall());
  EXPECT_NE(h.screen.Dump().find("this one is 79 x 30."), std::string::npos);
}

// The tall text screen needs all of its 43 lines, as SetTextScreen asks for
// them: shrunk to 42 the notice stands and asks for 43.
TEST(TextScreen, TallTextScreenNeedsEvery43Lines) {
  struct Case {
    std::int16_t lines;
    bool tooSmall;
  };
  constexpr Case kCases[] = {{44, false}, {43, false}, {42, true}, {41, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.lines);
    Harness h(43, 80);
    h.app.Start(h.form);
    // Must come before the resize, as the tall text screen is refused on a terminal that is
    // already too short.
    ASSERT_TRUE(h.app.SetTextScreen(80, 43));
    h.screen.Resize(c.lines, 80);
    h.Run();
    EXPECT_EQ(h.app.TerminalTooSmall(), c.tooSmall);
    // Both queries must agree with the notice at each size, or a program could be offered a text
    // screen that it then cannot show.
    EXPECT_EQ(h.app.TerminalHolds(43), !c.tooSmall);
    EXPECT_EQ(h.app.CanSetTextScreen(80, 43), !c.tooSmall);
    EXPECT_EQ(h.screen.Dump().find("at least 80 x 43") != std::string::npos, c.tooSmall);
  }
}

TEST(TextScreen, TerminalLinesForEachTextScreen) {
  // The short text screen may lose one line, its bottom frame line, so 24 terminal lines do for
  // 25. The tall one has no such allowance.
  EXPECT_EQ(TerminalLinesFor(kShortTextLines), 24);
  EXPECT_EQ(TerminalLinesFor(kTallTextLines), 43);
}

TEST(TextScreen, NoticeSaysWhatTheTerminalLacks) {
  struct Case {
    std::int16_t lines;
    std::int16_t columns;
    bool tall;  // the 43-line text screen
    const char* says;
  };
  // The shortage is counted from the terminal lines needed, 24 and not 25: for 70 x 20 it is 80 -
  // 70 = 10 columns and 24 - 20 = 4 lines. A side that is large enough is left out, and a shortage
  // of one takes the singular.
  constexpr Case kCases[] = {
      {20, 70, false, "at least 80 x 24; this one is 70 x 20. 10 columns and 4 lines missing."},
      {50, 79, false, "this one is 79 x 50. 1 column missing."},
      {23, 80, false, "this one is 80 x 23. 1 line missing."},
      {30, 80, true, "at least 80 x 43; this one is 80 x 30. 13 lines missing."},
      {42, 80, true, "at least 80 x 43; this one is 80 x 42. 1 line missing."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.says);
    Harness h(43, 80);
    h.app.Start(h.form);
    if (c.tall) {
      ASSERT_TRUE(h.app.SetTextScreen(80, 43));
    }
    h.screen.Resize(c.lines, c.columns);
    h.Run();
    ASSERT_TRUE(h.app.TerminalTooSmall());
    std::string all;  // the notice's lines joined, as the words were wrapped
    for (std::int16_t line = 0; line < c.lines; ++line) {
      const std::string text = h.screen.Line(line);
      const auto first = text.find_first_not_of(' ');
      // A blank line has to be skipped: its `first` is npos, and substr would throw on it. Joining
      // the trimmed lines with single blanks lets a sentence be found wherever it was wrapped.
      if (first != std::string::npos)
        all +=
            (all.empty() ? "" : " ") + text.substr(first, text.find_last_not_of(' ') - first + 1);
    }
    EXPECT_NE(all.find(c.says), std::string::npos) << all;
  }
}

// A button with a notice hint keeps its access key while the notice stands
// and the notice names it; the control menu stays too, drawn on the notice.
TEST(TextScreen, WhileTheNoticeStandsHintedButtonsAndTheControlMenuAnswer) {
  Harness h;
  h.StartInName();
  h.form.cmdQuit.noticeHint = "quit";
  h.screen.Resize(20, 70);
  // cmdGo has no hint, so its access key is ignored under the notice like ordinary typing.
  h.screen.Alt('g');
  h.screen.Type("x");
  h.Run();
  EXPECT_TRUE(h.form.log.empty());
  EXPECT_NE(h.screen.Dump().find("missing. Alt+Q: quit."), std::string::npos) << h.screen.Dump();
  h.screen.Alt('q');
  h.Run();
  // The hinted button acts just as it does on the form: the focus moves to it first, then it is
  // clicked.
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdQuit", "click cmdQuit"}));

  // A disabled button loses both its key and its mention in the notice. The log stays at the three
  // entries from before.
  h.form.cmdQuit.enabled = false;
  h.screen.Alt('q');
  h.Run();
  EXPECT_EQ(h.form.log.size(), 3u);
  EXPECT_EQ(h.screen.Dump().find("Alt+Q"), std::string::npos) << h.screen.Dump();

  h.screen.Push(KeyEvent{Key::Char, U' ', kAltMask});
  h.Run();
  EXPECT_EQ(h.screen.TextAt(4, 13, 5), "Close");  // the menu's item, below the form's menu box
  // Enter chooses Close, which unloads the form even though the terminal is still too small.
  h.screen.Press(Key::Enter);
  h.Run();
  EXPECT_FALSE(h.form.IsLoaded());
}

TEST(TextScreen, EveryLoadedFormHearsOfAResize) {
  Harness h;
  DemoForm other(h.app);
  std::vector<std::int16_t> heard;
  h.form.onTerminalResize = [&] { heard.push_back(h.app.ScreenLines()); };
  // This form is not loaded, so it must not be told. If it were, -1 would turn up in the list.
  other.onTerminalResize = [&] { heard.push_back(-1); };
  h.app.Start(h.form);
  h.screen.Resize(30, 90);
  // Running between the two resizes has each one handled on its own. The second leaves the
  // terminal too small, and the form hears of it all the same.
  h.Run();
  h.screen.Resize(20, 70);
  h.Run();
  EXPECT_EQ(heard, (std::vector<std::int16_t>{30, 20}));
}

TEST(TextScreen, PresentsOncePerHandledEventNotWhenIdle) {
  Harness h;
  int idle = 0;
  h.screen.SetIdleHook([&] { ++idle; });
  h.app.Start(h.form);
  EXPECT_EQ(h.screen.PresentCount(), 1);
  h.screen.Type("ab");
  h.screen.Push(RedrawEvent{});
  h.Run();
  // One present from Start, two for the typed characters and one for the redraw request. The idle
  // moment after them adds none.
  EXPECT_EQ(h.screen.PresentCount(), 4);
  EXPECT_EQ(idle, 1);
}

TEST(TextScreen, QuitEventEndsTheRun) {
  Harness h;
  h.screen.Push(QuitEvent{});
  // Queued behind the quit request. The run ends with 0 and the form stays loaded: quitting does
  // not unload it.
  h.screen.Type("abc");
  EXPECT_EQ(h.app.Run(h.form), 0);
  EXPECT_TRUE(h.app.Ended());
  EXPECT_TRUE(h.form.IsLoaded());
}

TEST(TextScreen, FormsMayOutliveTheApplication) {
  VirtualScreen screen;
  // Held by pointer so that it can be destroyed before the forms declared after it. As a plain
  // local it would outlive them. One form is loaded and one is not, so both kinds are destroyed
  // after it.
  auto app = std::make_unique<Application>(screen);
  DemoForm loaded(*app);
  DemoForm never(*app);
  app->Start(loaded);
  app.reset();
  EXPECT_TRUE(loaded.IsLoaded());  // destroying the forms afterwards touches no freed memory
}

TEST(TextScreen, BeepRingsTheBellOnly) {
  Harness h;
  h.app.Start(h.form);
  // The count before the beep is the baseline, since Start has already presented once; ringing the
  // bell must not repaint.
  const int presents = h.screen.PresentCount();
  h.app.Beep();
  EXPECT_EQ(h.screen.BellCount(), 1);
  EXPECT_EQ(h.screen.PresentCount(), presents);
}

}  // namespace
}  // namespace tk::testing

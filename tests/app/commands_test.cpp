// SPDX-License-Identifier: MIT
#include "main_form_fixture.h"

namespace {

using CommandsTest = MainFormTest;

// Drives the main form's commands through scripted keys and clicks and checks the screen text, the
// form's rows, the focus, the bell count and what reached the printer. Boxes that open during a
// command are answered from the screen's idle hook, so the hook has to be set before the key that
// opens the box. Tests that run a table of cases call Start for each one, so that every case
// begins from the start screen.
TEST_F(CommandsTest, ClearBringsTheHelpPanelBack) {
  Start();
  Type("h2o\t");
  // Makes sure that results stand where the help text was, so that the check after Alt+C shows a
  // real change.
  ASSERT_EQ(At(2, 19, 5), "11.18");
  Alt('c');
  EXPECT_EQ(At(2, 19, 16), "The field change");
  EXPECT_EQ(At(22, 36, 12), std::string(12, ' '));
  EXPECT_EQ(form_->txtElement[0].Text(), "");
  EXPECT_EQ(form_->txtNumber[1].Text(), "1");
  EXPECT_EQ(form_->Rows.Symbol[1], "   ");
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_->txtElement[0].SelStart(), 0);
}

TEST_F(CommandsTest, ClearWithThirtyRowsResetsThemAllWithoutHelpPanel) {
  Start(50);
  // Each Enter moves one row down, so twenty of them lead from txtElement(0) to txtElement(20), a
  // row the default form with its ten rows does not have.
  for (int r = 0; r < 20; ++r)
    Type("\r");
  Type("o\t");
  Alt('c');
  EXPECT_EQ(form_->txtElement[20].Text(), "");
  EXPECT_EQ(form_->Rows.Symbol[20], "   ");
  EXPECT_EQ(At(2, 19, 16), std::string(16, ' '));
}

TEST_F(CommandsTest, AboutShowsTheBoxAndReturnsTheFocus) {
  Start();
  Type("h2o\t");
  // The Enters go from txtNumber(1) to txtElement(2), (3) and (4); the Tab then lands in
  // txtNumber(4), an empty row's field, which is where the focus must return.
  Type("\r\r\r");
  Press(tk::Key::Tab);
  ASSERT_EQ(Focused(), "txtNumber(4)");
  CloseWhenShown("Quantora 1.0");
  // A reference taken while the text is still empty; it is filled during Alt+A, so it is read only
  // after that.
  const std::string& box = ShownScreen();
  Alt('a');
  ASSERT_FALSE(box.empty()) << Dump();
  EXPECT_NE(box.find("About"), std::string::npos);
  EXPECT_NE(box.find("the Quantora developers"), std::string::npos);
  // The captured text holds the box, while the live screen must no longer show it.
  EXPECT_EQ(screen_->Dump().find("Quantora 1.0"), std::string::npos);
  EXPECT_EQ(Focused(), "txtNumber(4)");
  EXPECT_EQ(At(2, 19, 10), "11.1898(8)");  // results repainted and unchanged
}

// Shift+Tab from the first field walks the buttons bottom up.
TEST_F(CommandsTest, EveryFocusedButtonShowsTheMarkers) {
  struct Case {
    std::int16_t backTabs;
    std::int16_t line;  // the caption's line
    const char* shown;
  };
  constexpr Case kCases[] = {
      {1, 21, "║ > Exit < ║"}, {2, 18, "║>About...<║"}, {3, 15, "║> Clear < ║"},
      {4, 12, "║ > More < ║"}, {5, 9, "║> Print < ║"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shown);
    // Without a fresh start backTabs would count from the button of the case before instead of
    // from txtElement(0).
    Start();
    for (std::int16_t k = 0; k < c.backTabs; ++k)
      Press(tk::Key::Tab, tk::kShiftMask);
    EXPECT_EQ(At(c.line, 65, 12), c.shown);
  }
}

TEST_F(CommandsTest, AboutClosesWithAClickOnOk) {
  Start();
  bool shown = false;
  // The click lands at screen (14, 43), one line and five columns into the button. The flag limits
  // the hook to one click, as it can run again whenever the queue is empty.
  screen_->SetIdleHook([&] {
    if (!shown && screen_->Dump().find("Quantora 1.0") != std::string::npos) {
      shown = true;
      // OK: the About box's interior starts at screen (4, 28); the button at (9, 10) of it.
      screen_->Click(4 + 10, 28 + 15);
    }
  });
  Alt('a');
  EXPECT_TRUE(shown);
  EXPECT_EQ(screen_->Dump().find("Quantora 1.0"), std::string::npos);
  EXPECT_EQ(Focused(), "txtElement(0)");
}

TEST_F(CommandsTest, ExitEndsTheProgram) {
  Start();
  Alt('x');
  EXPECT_TRUE(app_->Ended());
}

// Leaving the field for Exit refuses the unknown symbol first: the bell, the
// field given back, the focus kept there; a second Alt+X then exits.
TEST_F(CommandsTest, ExitWithAnUnknownSymbolPendingNeedsASecondAltX) {
  struct Case {
    const char* typed;
    bool backToRowZero;  // Shift+Tab back into a filled field, then "qq" over it
    std::int16_t row;    // of the refused symbol
    const char* restored;
  };
  // In the second case Na is accepted, the x typed in txtNumber(0) moves on to txtElement(1), and
  // xq is refused there, so row 1 goes back to blanks. In the third the refused qq had replaced an
  // accepted symbol, and that symbol comes back.
  constexpr Case kCases[] = {
      {"xx", false, 0, "   "}, {"na\txq", false, 1, "   "}, {"na\t", true, 0, "Na "}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    Start();
    Type(c.typed);
    if (c.backToRowZero) {
      Press(tk::Key::Tab, tk::kShiftMask);
      Type("qq");
    }
    const std::string field = "txtElement(" + std::to_string(c.row) + ")";
    ASSERT_EQ(Focused(), field);
    const int bells = screen_->BellCount();
    Alt('x');
    EXPECT_FALSE(app_->Ended());
    EXPECT_EQ(screen_->BellCount(), bells + 1);
    EXPECT_EQ(Focused(), field);
    EXPECT_EQ(form_->txtElement[c.row].Text(), c.restored);
    // The field now holds its restored text, which is accepted on leaving, so nothing holds the
    // exit back.
    Alt('x');
    EXPECT_TRUE(app_->Ended());
  }
}

// Ctrl+C as the raw terminal delivers it: one more control character.
TEST_F(CommandsTest, CtrlCRingsTheBellAndDoesNothingElse) {
  struct Case {
    const char* focused;
    std::int16_t backTabs;  // Shift+Tab presses from txtNumber(1)
    const char* typed;      // then typed, left unfinished in the field
  };
  // Counting back from txtNumber(1): 1 is txtElement(1), 2 would be txtNumber(0), 3 is
  // txtElement(0), and 4 to 8 are the buttons from Exit up to Print.
  constexpr Case kCases[] = {
      {"txtNumber(1)", 0, "3"}, {"txtElement(1)", 1, "n"}, {"txtElement(0)", 3, ""},
      {"cmdExit", 4, ""},       {"cmdAbout", 5, ""},       {"cmdClear", 6, ""},
      {"cmdMore", 7, ""},       {"cmdPrint", 8, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.focused);
    Start();
    Type("h2o\t");
    for (std::int16_t k = 0; k < c.backTabs; ++k)
      Press(tk::Key::Tab, tk::kShiftMask);
    Type(c.typed);
    ASSERT_EQ(Focused(), c.focused);
    // Saved with the unfinished text in place, so that a commit, a restore or a moved caret would
    // show as a difference.
    const std::string before = Dump();
    const tk::CursorState cursor = screen_->Cursor();
    const int bells = screen_->BellCount();
    // Pushed directly because Type would send character 3 without the Ctrl mask.
    screen_->Push(tk::KeyEvent{tk::Key::Char, 3, tk::kCtrlMask});
    // Push only queues the event; it has to be dispatched before the checks mean anything.
    app_->DispatchPending();
    EXPECT_EQ(screen_->BellCount(), bells + 1);
    EXPECT_FALSE(app_->Ended());
    EXPECT_EQ(Focused(), c.focused);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(screen_->Cursor().line, cursor.line);
    EXPECT_EQ(screen_->Cursor().column, cursor.column);
    EXPECT_EQ(printer_.documentsEnded(), 0);
  }
}

TEST_F(CommandsTest, PrintSendsTheListingAndReturnsTheFocus) {
  Start();
  Type("h2o\t");
  Alt('p');
  EXPECT_EQ(printer_.documentsEnded(), 1);
  // The H row carries the same figures as the screen: count 2, 11.1898(8) and 1.00794(7).
  EXPECT_NE(printer_.bytes().find("  H      2           11.1898(8)          1.00794(7)\n"),
            std::string::npos)
      << printer_.bytes();
  EXPECT_EQ(Focused(), "txtNumber(1)");
}

TEST_F(CommandsTest, PrintWithNoCountedRowPrintsNothing) {
  Start();
  Alt('p');
  EXPECT_EQ(printer_.bytes(), "");
  EXPECT_EQ(printer_.documentsEnded(), 0);
  EXPECT_EQ(Focused(), "txtElement(0)");
}

TEST_F(CommandsTest, PrinterFailureShowsTheMessageOnce) {
  Start();
  Type("c\t");
  printer_.FailNextCall();
  int messages = 0;
  screen_->SetIdleHook([&] {
    if (screen_->Dump().find("There was a problem printing to your printer.") !=
        std::string::npos) {
      // Counts each sighting of the message, so a second box, or one that Enter failed to close,
      // would bring the count above 1.
      ++messages;
      EXPECT_NE(screen_->Dump().find("Printing"), std::string::npos);
      screen_->Press(tk::Key::Enter);
    }
  });
  Alt('p');
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(printer_.callsAfterFailure(), 0) << "no retry, nothing sent after the failure";
  EXPECT_EQ(printer_.documentsEnded(), 0);
  // After a failure the focus stays on the button, whereas a successful print gives it back to the
  // field.
  EXPECT_EQ(Focused(), "cmdPrint");
  EXPECT_EQ(form_->Rows.Symbol[0], "C  ");
}

// The print's end and an Esc together: the Esc is there when the end is seen.
enum class DuringNotice : std::int16_t { Prints, Fails, Esc, AltX, PrintsAtEsc, FailsAtEsc };

struct SlowPrintCase {
  const char* what;
  DuringNotice action;
  const char* message;  // the message box that follows, if any
  bool cancelled;       // the print was abandoned
  // Documents ended by this case alone, compared with the difference from the count taken before
  // the print.
  std::int32_t documentsEnded;
};

const SlowPrintCase kSlowPrintCases[] = {
    {"printed", DuringNotice::Prints, nullptr, false, 1},
    {"failed", DuringNotice::Fails, "There was a problem printing to your printer.", false, 0},
    {"Esc", DuringNotice::Esc, "The print was cancelled.", true, 0},
    {"Alt+X", DuringNotice::AltX, nullptr, true, 0},
    {"printed as Esc came", DuringNotice::PrintsAtEsc, nullptr, false, 1},
    {"failed as Esc came", DuringNotice::FailsAtEsc, "The print was cancelled.", false, 0},
};

// A print that takes long shows the notice until it ends; the form then
// goes on as after a quick one.
TEST_F(CommandsTest, ASlowPrintShowsTheNoticeUntilItEnds) {
  for (const auto& c : kSlowPrintCases) {
    SCOPED_TRACE(c.what);
    Start();
    Type("h2o\t");
    printer_.HoldNextEnd();
    const std::int32_t endedBefore = printer_.documentsEnded();
    int notices = 0;
    std::string message;
    screen_->SetIdleHook([&] {
      const std::string dump = screen_->Dump();
      if (dump.find("Esc cancels the print.") != std::string::npos && notices++ == 0) {
        EXPECT_NE(dump.find("Printing"), std::string::npos) << dump;
        switch (c.action) {
          case DuringNotice::Prints:
          case DuringNotice::Fails:
            printer_.FinishHeld(c.action == DuringNotice::Prints);
            break;
          case DuringNotice::Esc:
            screen_->Press(tk::Key::Escape);
            break;
          case DuringNotice::AltX:
            screen_->Alt('x');
            break;
          case DuringNotice::PrintsAtEsc:
          case DuringNotice::FailsAtEsc:
            printer_.FinishHeld(c.action == DuringNotice::PrintsAtEsc);
            screen_->Press(tk::Key::Escape);
            break;
        }
      }
      for (const char* text :
           {"There was a problem printing to your printer.", "The print was cancelled."}) {
        if (dump.find(text) != std::string::npos && message.empty()) {
          message = text;
          screen_->Press(tk::Key::Enter);
        }
      }
    });
    Alt('p');
    EXPECT_GT(notices, 0);
    EXPECT_EQ(message, c.message ? c.message : "");
    EXPECT_EQ(printer_.heldCancelled(), c.cancelled);
    EXPECT_EQ(printer_.documentsEnded() - endedBefore, c.documentsEnded);
    EXPECT_EQ(app_->Ended(), c.action == DuringNotice::AltX);
    const bool printed = c.documentsEnded > 0;
    EXPECT_EQ(Focused(), printed ? "txtNumber(1)" : "cmdPrint");
    EXPECT_EQ(form_->Rows.Symbol[1], "O  ");
  }
}

}  // namespace

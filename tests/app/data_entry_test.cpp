// SPDX-License-Identifier: MIT
#include "main_form_fixture.h"

namespace {

using DataEntryTest = MainFormTest;

// Types entries into the main form's element and count fields and checks what leaving a field
// does: symbols are normalised or refused, counts are converted and the results are recomputed. A
// digit typed in an element field passes to the number field of its row, and a letter typed in a
// number field passes to the next row's element field, so one stream fills several rows. Field
// text and Rows are checked separately because they can differ, as they do after a refused symbol.
TEST_F(DataEntryTest, HydrogenPeroxideTypedInOneStream) {
  Start();
  // The first 2 moves to txtNumber(0), the o to txtElement(1), the second 2 to txtNumber(1), and
  // the Tab to txtElement(2).
  Type("h2o2\t");
  SCOPED_TRACE(Dump());
  EXPECT_EQ(At(2, 1, 3), "H  ");
  EXPECT_EQ(At(2, 6, 1), "2");
  EXPECT_EQ(At(4, 1, 3), "O  ");
  EXPECT_EQ(At(4, 6, 1), "2");
  EXPECT_EQ(form_->Rows.Count[0], 2);
  EXPECT_EQ(form_->Rows.Count[1], 2);
  // 2 x 1.00794 + 2 x 15.9994 with the uncertainties in quadrature.
  EXPECT_EQ(At(2, 19, 11), " 5.9265(4) ");
  // 2 x 15.9994 = 31.9988 out of 34.0147 is 94.074 percent.
  EXPECT_EQ(At(4, 19, 10), "94.074(2) ");
  EXPECT_EQ(At(22, 36, 12), " 34.0147(6) ");
  EXPECT_EQ(Focused(), "txtElement(2)");
}

// A paste is typed as its characters would be, less its controls: its Tab
// moves nowhere, and its Esc and a letter are no Alt+letter, so that neither
// Clear nor Exit is pressed.
struct PasteCase {
  const char* pasted;
  const char* element2;
};

constexpr PasteCase kPasteCases[] = {
    {"h2o2\tna\x1b"
     "c",
     "nac"},
    {"h2o2\x1bx", "x"},
};

TEST_F(DataEntryTest, APastedFormulaFillsTheRowsAndRunsNoCommand) {
  for (const PasteCase& c : kPasteCases) {
    SCOPED_TRACE(c.pasted);
    Start();
    Screen().Paste(c.pasted);
    HeadlessProgram::Run();
    SCOPED_TRACE(Dump());
    EXPECT_FALSE(app_->Ended());
    EXPECT_EQ(form_->Rows.Symbol[0], "H  ");
    EXPECT_EQ(form_->Rows.Count[0], 2);
    EXPECT_EQ(form_->Rows.Symbol[1], "O  ");
    EXPECT_EQ(form_->Rows.Count[1], 2);
    EXPECT_EQ(At(22, 36, 12), " 34.0147(6) ");
    EXPECT_EQ(form_->txtElement[2].Text(), c.element2);
    EXPECT_EQ(Focused(), "txtElement(2)");
  }
}

TEST_F(DataEntryTest, WaterWorkedExample) {
  Start();
  Type("h2o\t");
  SCOPED_TRACE(Dump());
  // 2 x 1.00794 = 2.01588 out of 18.0153 is 11.1898 percent; the digit in parentheses is the
  // uncertainty of the last place shown.
  EXPECT_EQ(At(2, 19, 11), "11.1898(8) ");
  EXPECT_EQ(At(2, 38, 11), "1.00794(7) ");
  EXPECT_EQ(At(4, 19, 10), "88.810(2) ");
  EXPECT_EQ(At(4, 37, 11), "15.9994(3) ");
  EXPECT_EQ(At(22, 37, 11), "18.0153(3) ");
  EXPECT_EQ(At(2, 0, 19), " H    2            ");
  EXPECT_EQ(At(3, 24, 20), std::string(20, ' '));  // the help panel is gone
}

TEST_F(DataEntryTest, OneRowShowsOneHundredWithoutUncertainty) {
  Start();
  Type("c\t");
  SCOPED_TRACE(Dump());
  EXPECT_EQ(At(2, 23, 4), "100 ");
  EXPECT_EQ(At(2, 37, 10), "12.011(1) ");
  EXPECT_EQ(At(22, 37, 10), "12.011(1) ");
}

TEST_F(DataEntryTest, TenTechnetiumAtomsUseTheLargeExponentForm) {
  Start();
  Type("tc10\t");
  SCOPED_TRACE(Dump());
  EXPECT_EQ(At(2, 23, 4), "100 ");
  EXPECT_EQ(At(2, 37, 6), "98(1) ");
  // Ten times 98(1) is 980 with an uncertainty of 10. That falls on the tens place, so plain
  // digits would claim a precision the value lacks.
  EXPECT_EQ(At(22, 36, 9), "9.8(1)E2 ");
}

struct SymbolCase {
  const char* typed;
  const char* shown;  // field text after leaving it
  bool refused;
};
// Leading blanks are dropped, the first letter becomes a capital and the rest small, and the
// result is padded to three characters. A blank between letters is refused, and so is a name of
// four letters. The accepted symbols go beyond the chemical elements: Ala is one of them.
constexpr SymbolCase kSymbolCases[] = {
    {"cl", "Cl ", false},  {"CL", "Cl ", false},  {"cL", "Cl ", false}, {"  fe", "Fe ", false},
    {"ala", "Ala", false}, {"ALA", "Ala", false}, {"cp", "Cp ", false}, {"CH", "Ch ", false},
    {"xx", "   ", true},   {"heli", "   ", true}, {"f e", "   ", true}, {"q", "   ", true},
};

TEST_F(DataEntryTest, SymbolsAreNormalisedOrRefused) {
  for (const auto& c : kSymbolCases) {
    SCOPED_TRACE(c.typed);
    Start();
    // Blanks cannot be typed; put the text in as a paste into the field would.
    form_->txtElement[0].SetText(c.typed);
    const int bellsBefore = screen_->BellCount();
    Press(tk::Key::Tab);
    EXPECT_EQ(form_->txtElement[0].Text(), c.shown);
    // Measured as a difference around the one Tab; a refusal rings exactly once and keeps the
    // focus in the field.
    EXPECT_EQ(screen_->BellCount() - bellsBefore, c.refused ? 1 : 0);
    EXPECT_EQ(Focused(), c.refused ? "txtElement(0)" : "txtNumber(0)");
    EXPECT_EQ(form_->Rows.Symbol[0], c.refused ? "   " : c.shown);
  }
}

TEST_F(DataEntryTest, RefusedSymbolRestoresThePreviousOneAndKeepsTheResults) {
  Start();
  Type("c\t");  // C with count 1
  Press(tk::Key::Tab, tk::kShiftMask);
  ASSERT_EQ(Focused(), "txtElement(0)");
  Type("xx\t");
  EXPECT_EQ(screen_->BellCount(), 1);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_->txtElement[0].Text(), "C  ");
  // Field and row disagree at this point: the field has its old text back, but the row's symbol
  // stays blank until the field is left again.
  EXPECT_EQ(form_->Rows.Symbol[0], "   ");
  EXPECT_EQ(form_->FocusText, "C  ");
  EXPECT_EQ(form_->txtElement[0].SelLength(), 3);  // gains focus again, all selected
  Type("\t");                                      // the restored symbol is looked up anew
  EXPECT_EQ(form_->Rows.Symbol[0], "C  ");
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(At(2, 23, 3), "100");
}

TEST_F(DataEntryTest, EmptyingASymbolRecomputesOnlyWhenTheRowHasACount) {
  Start();
  Type("h2o\t");
  Press(tk::Key::Up);  // txtNumber(0)
  Press(tk::Key::Tab, tk::kShiftMask);
  ASSERT_EQ(Focused(), "txtElement(0)");
  Press(tk::Key::Backspace);  // the whole symbol was selected
  Press(tk::Key::Tab);
  SCOPED_TRACE(Dump());
  EXPECT_EQ(form_->Rows.Symbol[0], "   ");
  // Without a symbol row 0 shows no result, and O alone makes up the whole, so its share rises
  // from 88.810 to 100.
  EXPECT_EQ(At(2, 19, 12), std::string(12, ' '));
  EXPECT_EQ(At(4, 23, 3), "100");
}

struct CountCase {
  const char* typed;
  const char* shown;
  std::int32_t count;
  int bells;
};
// Both 0 and 00 end as an empty field with count 0, but only 00 rings the bell. 2147483647 is the
// largest signed 32-bit value; one more brings up the message tested further down.
constexpr CountCase kCountCases[] = {
    {"12", "12", 12, 0}, {"007", "7", 7, 0}, {"", "", 0, 0},
    {"0", "", 0, 0},     {"00", "", 0, 1},   {"2147483647", "2147483647", 2147483647, 0},
};

TEST_F(DataEntryTest, CountsAreConvertedOnLeaving) {
  for (const auto& c : kCountCases) {
    SCOPED_TRACE(c.typed);
    Start();
    Type("c");
    form_->txtNumber[0].SetText(c.typed);
    // This Tab leaves the symbol and enters the number field; the next one leaves the number
    // field, which is when its text is converted.
    Press(tk::Key::Tab);
    Press(tk::Key::Tab);
    EXPECT_EQ(form_->txtNumber[0].Text(), c.shown);
    EXPECT_EQ(form_->Rows.Count[0], c.count);
    EXPECT_EQ(screen_->BellCount(), c.bells);
  }
}

TEST_F(DataEntryTest, PastedCountReadsItsLeadingNumber) {
  Start();
  Type("c");
  Press(tk::Key::Tab);
  // The leading blank is skipped and reading stops at the a, so the later 3 is not joined on.
  form_->txtNumber[0].SetText(" 12ab 3");
  Press(tk::Key::Tab);
  EXPECT_EQ(form_->txtNumber[0].Text(), "12");
  EXPECT_EQ(form_->Rows.Count[0], 12);
}

TEST_F(DataEntryTest, TooLargeCountShowsTheMessageAndRestoresTheField) {
  Start();
  CloseWhenShown("Number Entry");
  const std::string& message = ShownScreen();
  // One more than a signed 32-bit count can hold. The box opens while this text is being handled,
  // so the closing hook is set beforehand.
  Type("c2147483648\t");
  ASSERT_FALSE(message.empty()) << Dump();
  EXPECT_NE(message.find("The number you entered,"), std::string::npos);
  EXPECT_NE(message.find("2147483648"), std::string::npos);
  EXPECT_NE(message.find("is too large to handle."), std::string::npos);
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(form_->txtNumber[0].Text(), "2");  // the text on gaining focus: the carried digit
  EXPECT_EQ(form_->Rows.Count[0], 2);
  EXPECT_EQ(screen_->Dump().find("Number Entry"), std::string::npos);
  // The restored count of 2 is used for the total: 2 x 12.011 = 24.022.
  EXPECT_EQ(At(22, 37, 10), "24.022(2) ");
}

TEST_F(DataEntryTest, LetterInTheLastRowsNumberFieldGoesToRowZero) {
  Start();
  Press(tk::Key::Up);  // txtElement(9)
  ASSERT_EQ(Focused(), "txtElement(9)");
  // The n fills txtElement(9) and the 3 goes to txtNumber(9); the h has no row below it and wraps
  // to txtElement(0).
  Type("n3h");
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_->txtElement[0].Text(), "h");
  // The caret stands behind the h with nothing selected, so a second letter would extend the
  // symbol instead of replacing it.
  EXPECT_EQ(form_->txtElement[0].SelStart(), 1);
  EXPECT_EQ(form_->txtElement[0].SelLength(), 0);
  EXPECT_EQ(form_->Rows.Count[9], 3);
  EXPECT_EQ(form_->Rows.Symbol[9], "N  ");
}

TEST_F(DataEntryTest, EnterAndArrowsWrapAroundTheRows) {
  Start();
  Press(tk::Key::Up);
  EXPECT_EQ(Focused(), "txtElement(9)");
  Press(tk::Key::Down);
  EXPECT_EQ(Focused(), "txtElement(0)");
  // With Shift held the arrow does not move the focus.
  Press(tk::Key::Down, tk::kShiftMask);
  EXPECT_EQ(Focused(), "txtElement(0)");
  Type("\r");
  EXPECT_EQ(Focused(), "txtElement(1)");
  Press(tk::Key::Tab);
  Press(tk::Key::Up);
  EXPECT_EQ(Focused(), "txtNumber(0)");
  // In a number field the tag is minus the row number plus one: -1 for row 0, and -10 for row 9
  // below.
  EXPECT_EQ(form_->tag, "-1");
  Press(tk::Key::Up);
  EXPECT_EQ(Focused(), "txtNumber(9)");
  EXPECT_EQ(form_->tag, "-10");
  // Enter in a number field goes on to the next row's element field, while the arrows stay in
  // their column.
  Type("\r");
  EXPECT_EQ(Focused(), "txtElement(0)");
}

TEST_F(DataEntryTest, EscRestoresTheTextOnGainingFocus) {
  Start();
  Type("na\t");
  Press(tk::Key::Tab, tk::kShiftMask);
  Type("k");
  EXPECT_EQ(form_->txtElement[0].Text(), "k");
  // Esc brings back the normalised text the field had on gaining focus, not the na that was first
  // typed.
  Type("\x1b");
  EXPECT_EQ(form_->txtElement[0].Text(), "Na ");
  Press(tk::Key::Tab);
  // No count was typed for this row, so the text that Esc brings back is the 1 it already had.
  Type("45\x1b");
  EXPECT_EQ(form_->txtNumber[0].Text(), "1");
}

TEST_F(DataEntryTest, KeysOutsideTheAcceptedSetsRingTheBellAndChangeNothing) {
  Start();
  // The blank, the comma and the parenthesis ring once each; the three refused keys after the 1
  // below bring the count to 6.
  Type("c ,(");
  EXPECT_EQ(screen_->BellCount(), 3);
  EXPECT_EQ(form_->txtElement[0].Text(), "c");
  Type("1.- ");
  EXPECT_EQ(Focused(), "txtNumber(0)");
  EXPECT_EQ(screen_->BellCount(), 6);
  EXPECT_EQ(form_->txtNumber[0].Text(), "1");
}

// A click that moves the focus into a field selects its whole text, so the
// first key replaces it; a click inside the focused field places the caret.
TEST_F(DataEntryTest, ClickIntoAFieldSelectsItsTextAndAClickInsideItPlacesTheCaret) {
  struct Case {
    const char* name;
    std::int16_t column;        // interior column of the click on line 2 (row 0)
    std::int16_t secondColumn;  // a second click there, -1 for none
    const char* typed;
    const char* focused;
    const char* text;
  };
  // In the last case row 0 holds C padded with two blanks. The first click selects it all; the
  // second, one column to the right, puts the caret behind the C, so the l is inserted and the
  // text grows to four characters.
  constexpr Case kCases[] = {
      {"into the number field", 8, -1, "2", "txtNumber(0)", "2"},
      {"into the element field", 2, -1, "n", "txtElement(0)", "n"},
      {"inside the focused field", 1, 2, "l", "txtElement(0)", "Cl  "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Start();
    Type("c5\t");
    ASSERT_EQ(Focused(), "txtElement(1)");
    Click(2, c.column);
    if (c.secondColumn >= 0)
      Click(2, c.secondColumn);
    Type(c.typed);
    ASSERT_EQ(Focused(), c.focused);
    // The cast needs a text box as the active control, which the focus assertion just before
    // guarantees.
    EXPECT_EQ(static_cast<const tk::TextBox*>(form_->ActiveControl())->Text(), c.text);
  }
}

}  // namespace

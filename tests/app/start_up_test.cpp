// SPDX-License-Identifier: MIT
#include <clocale>

#include "main_form_fixture.h"

namespace {

// A text and the form position of its first character, counted from 0 inside the frame as At
// expects.
struct HelpLine {
  std::int16_t line;
  std::int16_t column;
  const char* text;
};
constexpr HelpLine kHelpPanel[] = {
    {2, 19, "The field changes automatically.  Try entering \"h2o2\";"},
    {3, 24, "notice that you MUST then move to another field."},
    {5, 19, "To move around:"},
    {6, 19, "Enter            next element"},
    {7, 19, "Tab              next field"},
    {8, 19, "Shift-Tab        previous field"},
    {9, 19, "Up/Down-Arrow    up/down one field"},
    {10, 19, "Alt-E            first element"},
    {12, 24, "Abbreviations:"},
    {13, 24, "Me     CH3       Gly    -COCH(H)NH-"},
    {14, 24, "Et     C2H5      Cys    -COCH(CH2SH)NH-"},
    {15, 24, "Bu     C4H9      Side chains of all"},
    {16, 24, "Pn     C5H11     amino acids are in "},
    {17, 24, "Hx     C6H13     neutral form, e.g.,"},
    {18, 24, "cH     C6H11     Asp    -COCH(CH2CO2H)NH-"},
    {19, 24, "Ph     C6H5"},
    {20, 24, "cP     C5H5"},
};

class StartUpTest : public MainFormTest {
 protected:
  // Compares exactly as many cells as each text has, so the blank that ends "amino acids are in "
  // must be on the screen too, while cells beyond a text go unchecked.
  void ExpectPanel() {
    for (const auto& h : kHelpPanel) {
      SCOPED_TRACE(h.text);
      const std::string text = h.text;
      EXPECT_EQ(At(h.line, h.column, static_cast<std::int16_t>(text.size())), text);
    }
    EXPECT_EQ(At(11, 19, 40), std::string(40, ' '));
  }
};

TEST_F(StartUpTest, TwentyFiveLineScreenShowsTenEmptyRowsAndTheHelpPanel) {
  Start(25);
  SCOPED_TRACE(Dump());
  EXPECT_NE(screen_->Line(0).find("Molar Mass"), std::string::npos);
  EXPECT_EQ(At(1, 0, 48), "Element Number       Percent         Atomic Mass");
  EXPECT_EQ(At(22, 19, 11), "Molar Mass:");
  for (std::int16_t r = 0; r <= 9; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(At(2 + 2 * r, 1, 4), "    ");
    EXPECT_EQ(At(2 + 2 * r, 6, 2), "1 ");
    EXPECT_EQ(form_->Rows.Symbol[r], "   ");
    EXPECT_EQ(form_->Rows.Count[r], 1);
  }
  ExpectPanel();
  const char* const captions[] = {"Print", "More", "Clear", "About...", "Exit"};
  for (int b = 0; b < 5; ++b) {
    EXPECT_NE(At(static_cast<std::int16_t>(9 + 3 * b), 65, 12).find(captions[b]), std::string::npos)
        << captions[b];
  }
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(form_->tag, " 0");
  EXPECT_EQ(form_->SelectAllOnFocus, -1);
  EXPECT_EQ(form_->txtElement[0].SelLength(), 0);
  EXPECT_EQ(form_->LastRow, 9);
  EXPECT_EQ(form_->TotalLine, 22);
  EXPECT_EQ(app_->TextScreenLines(), 25);
}

TEST_F(StartUpTest, ColoursOfFrameFieldsAndScreen) {
  Start(25);
  EXPECT_EQ(screen_->CellAt(0, 40).bg, 5);
  EXPECT_EQ(screen_->CellAt(0, 40).fg, 15);
  EXPECT_EQ(screen_->CellAt(12, 0).bg, 5);   // blank left frame
  EXPECT_EQ(screen_->CellAt(12, 79).bg, 5);  // blank right frame
  EXPECT_EQ(screen_->CellAt(12, 0).ch, U' ');
  EXPECT_EQ(CellAt(2, 1).bg, 14);  // focused element field
  EXPECT_EQ(CellAt(4, 1).bg, 11);
  EXPECT_EQ(CellAt(2, 6).bg, 3);
  EXPECT_EQ(CellAt(0, 40).bg, 7);  // form background
}

// One line short of the 43 that the larger layout needs.
TEST_F(StartUpTest, FortyTwoLinesStayInTheTwentyFiveLineLayout) {
  Start(42);
  EXPECT_EQ(form_->LastRow, 9);
  EXPECT_EQ(form_->cmdMore.caption, "&More");
  EXPECT_EQ(app_->TextScreenLines(), 25);
  ExpectPanel();
}

TEST_F(StartUpTest, FiftyLinesStartInTheFortyThreeLineLayout) {
  Start(50);
  SCOPED_TRACE(Dump());
  EXPECT_EQ(form_->LastRow, 29);
  EXPECT_EQ(form_->TotalLine, 39);
  EXPECT_EQ(form_->cmdMore.caption, "&Less");
  EXPECT_EQ(app_->TextScreenLines(), 43);
  EXPECT_EQ(Focused(), "txtElement(0)");
  EXPECT_EQ(At(2, 19, 20), std::string(20, ' '));  // no help panel
  EXPECT_EQ(At(36, 6, 2), "1 ");                   // row 29
  EXPECT_EQ(At(39, 19, 11), "Molar Mass:");
  EXPECT_NE(At(27, 65, 12).find("Print"), std::string::npos);
  EXPECT_NE(At(39, 65, 12).find("Exit"), std::string::npos);
}

TEST_F(StartUpTest, CommaLocaleGivesCommaSeparators) {
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine";
  }
  Start(25);
  Type("h2o\t");
  // The locale belongs to the whole process, so it goes back to "C" before the checks and later
  // tests are not affected. The comma must have been taken while the form ran under the other
  // locale.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(form_->DecimalChar, ',');
  EXPECT_EQ(At(2, 19, 10), "11,1898(8)");
  EXPECT_EQ(At(22, 37, 10), "18,0153(3)");
}

}  // namespace

// SPDX-License-Identifier: MIT
// Rows filled from a formula, as quantora --edit starts the form.
#include <string>
#include <string_view>
#include <vector>

#include "chem/element_table.h"
#include "main_form_fixture.h"

namespace {

struct Row {
  std::string_view symbol;
  std::int32_t count;
};

const std::vector<Row> kLime = {{"Ca ", 1}, {"O  ", 2}, {"H  ", 2}};
const std::vector<Row> kTenElements = {{"H  ", 1}, {"He ", 1}, {"Li ", 1}, {"Be ", 1}, {"B  ", 1},
                                       {"C  ", 1}, {"N  ", 1}, {"O  ", 1}, {"F  ", 1}, {"Ne ", 3}};

class PrefillTest : public MainFormTest {
 protected:
  // The rows with their masses looked up; returns the last row.
  static std::int16_t Table(const std::vector<Row>& rows, chem::RowTable& table) {
    std::int16_t last = -1;
    for (const Row& row : rows) {
      const auto i = static_cast<std::size_t>(++last);
      table.Symbol[i] = std::string(row.symbol);
      table.Count[i] = row.count;
      chem::LookupSymbol(row.symbol, table.AtomicMass[i], table.MassUncertainty[i]);
    }
    return last;
  }

  // Starts the program as the real entry does with --edit: the rows are
  // handed over before the form loads.
  void StartFilled(const std::vector<Row>& rows, std::int16_t lines) {
    chem::RowTable table;
    const std::int16_t last = Table(rows, table);
    Create(lines);
    Form().FillRowsOnLoad(table, last);
    Launch();
    testsupport::HeadlessProgram::Run();
  }

  void ExpectRows(const std::vector<Row>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE(r);
      const auto row = static_cast<std::int16_t>(r);
      EXPECT_EQ(form_->Rows.Symbol[r], rows[r].symbol);
      EXPECT_EQ(form_->Rows.Count[r], rows[r].count);
      EXPECT_EQ(form_->txtElement[row].Text(), rows[r].symbol);
      EXPECT_EQ(form_->txtNumber[row].Text(), std::to_string(rows[r].count));
    }
  }
};

TEST_F(PrefillTest, RowsResultsAndFocusAfterTheLoad) {
  StartFilled(kLime, 25);
  SCOPED_TRACE(Dump());
  ExpectRows(kLime);
  EXPECT_EQ(form_->txtElement[3].Text(), "");
  EXPECT_EQ(form_->txtNumber[3].Text(), "1");
  EXPECT_EQ(At(2, 19, 9), "54.092(6)");  // the results replace the help panel
  EXPECT_EQ(At(2, 37, 9), "40.078(4)");
  EXPECT_EQ(At(6, 20, 9), "2.7208(2)");
  EXPECT_EQ(At(22, 37, 9), "74.093(4)");
  EXPECT_EQ(At(12, 24, 14), std::string(14, ' '));
  EXPECT_EQ(Focused(), "txtElement(3)");
  EXPECT_EQ(form_->tag, " 3");

  // The filled rows are ordinary rows: typing goes on from the focused field.
  Type("na\t");
  EXPECT_EQ(form_->Rows.Symbol[3], "Na ");
  EXPECT_EQ(At(22, 37, 9), "97.082(4)");
}

TEST_F(PrefillTest, EveryRowFilledPutsTheFocusIntoTheFirst) {
  StartFilled(kTenElements, 25);
  ExpectRows(kTenElements);
  EXPECT_EQ(form_->LastRow, 9);
  EXPECT_EQ(Focused(), "txtElement(0)");
}

TEST_F(PrefillTest, ElevenRowsOnATallTerminalStartWithThirtyRows) {
  std::vector<Row> eleven = kTenElements;
  eleven.push_back({"Na ", 1});
  StartFilled(eleven, 43);
  ExpectRows(eleven);
  EXPECT_EQ(form_->LastRow, 29);
  EXPECT_EQ(form_->cmdMore.caption, "&Less");
  EXPECT_EQ(Focused(), "txtElement(11)");
  EXPECT_EQ(At(39, 36, 10), "176.319(6)");  // 135.95974 + 2 x 20.1797
}

// On a loaded form in the 25-line layout, eleven rows go through the More
// switch; thirty-one rows, or a terminal that cannot take 43 lines, fill nothing.
TEST_F(PrefillTest, FillingALoadedFormSwitchesLayoutsOnlyWhenItCan) {
  std::vector<Row> eleven = kTenElements;
  eleven.push_back({"Na ", 1});
  chem::RowTable table;
  const std::int16_t last = Table(eleven, table);

  Start(25);
  EXPECT_FALSE(form_->FillRows(table, last));
  EXPECT_EQ(form_->Rows.Symbol[0], "   ");
  EXPECT_EQ(form_->LastRow, 9);

  Start(25);
  screen_->Resize(43, 80);
  app_->DispatchPending();
  EXPECT_FALSE(form_->FillRows(table, chem::kMaxRows));
  EXPECT_EQ(form_->Rows.Symbol[0], "   ");
  ASSERT_TRUE(form_->FillRows(table, last));
  screen_->Resize(43, 80);  // requested focus moves take effect with the next event
  app_->DispatchPending();
  EXPECT_EQ(form_->LastRow, 29);
  ExpectRows(eleven);
  EXPECT_EQ(Focused(), "txtElement(11)");
}

}  // namespace

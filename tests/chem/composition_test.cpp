// SPDX-License-Identifier: MIT
#include "chem/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "chem/element_table.h"

namespace chem {
namespace {

// Both markers are negative, which no sum of masses or squares gives here, and exact in binary, so
// they can be compared with EXPECT_EQ.
constexpr double kUntouchedMass = -7.5;
constexpr float kUntouchedVariance = -3.25f;

// A row table whose derived fields hold markers, so that a write shows.
class CompositionTest : public ::testing::Test {
 protected:
  CompositionTest() {
    table_.RowMass.fill(kUntouchedMass);
    table_.RowVariance.fill(kUntouchedVariance);
  }

  // The row must lie inside the table, since the arrays are indexed unchecked. Symbols are padded
  // to three characters. A row keeps its values until it is set again, so a test that computes
  // twice must blank the rows it no longer wants.
  void SetRow(std::int16_t row, std::string_view symbol, std::int32_t count) {
    const auto i = static_cast<std::size_t>(row);
    table_.Symbol[i] = std::string(symbol);
    table_.Count[i] = count;
    LookupSymbol(symbol, table_.AtomicMass[i], table_.MassUncertainty[i]);
  }

  RowTable table_;
};

// The start column depends on the digits before the separator, which stays in place: on the screen
// 1.00794(7) starts in column 38 and 15.9994(3) in 37, both with the point in column 39.
struct Expected {
  std::string_view text;
  std::int16_t startColumn;
};

void ExpectFormatted(const FormattedValue& actual, const Expected& expected) {
  EXPECT_EQ(actual.text, expected.text);
  EXPECT_EQ(actual.startColumn, expected.startColumn);
}

TEST_F(CompositionTest, ResetTableHasBlankSymbolsAndCountOne) {
  const RowTable fresh;
  for (std::int16_t row = 0; row < kMaxRows; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(fresh.Symbol[static_cast<std::size_t>(row)], "   ");
    EXPECT_EQ(fresh.Count[static_cast<std::size_t>(row)], 1);
    // The count is 1, but a blank symbol keeps the row out.
    EXPECT_FALSE(fresh.Counts(row));
  }
  // Indices just outside the table are answered with false, not looked up.
  EXPECT_FALSE(fresh.Counts(-1));
  EXPECT_FALSE(fresh.Counts(kMaxRows));
}

TEST_F(CompositionTest, WaterOnTheScreen) {
  SetRow(0, "H  ", 2);
  SetRow(1, "O  ", 1);
  const CompositionResult result = ComputeComposition(table_, 9, kScreenTargets, '.');
  ASSERT_TRUE(result.anyCounted);
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0].row, 0);
  ExpectFormatted(result.rows[0].percent, {"11.1898(8)", 19});
  // The mass column shows the mass of one atom, not the row's sum of 2.01588.
  ExpectFormatted(result.rows[0].mass, {"1.00794(7)", 38});
  EXPECT_EQ(result.rows[1].row, 1);
  ExpectFormatted(result.rows[1].percent, {"88.810(2)", 19});
  ExpectFormatted(result.rows[1].mass, {"15.9994(3)", 37});
  // 2 x 1.00794 + 15.9994 = 18.01528. The row uncertainties add as squares: the root of 0.00014² +
  // 0.0003² is about 0.00033, hence the (3).
  ExpectFormatted(result.molarMass, {"18.0153(3)", 37});
  EXPECT_NEAR(result.totalMass, 18.01528, 1e-12);
}

TEST_F(CompositionTest, WaterOnPaperWithAComma) {
  SetRow(0, "H  ", 2);
  SetRow(1, "O  ", 1);
  const CompositionResult result = ComputeComposition(table_, 9, kPaperTargets, ',');
  ASSERT_EQ(result.rows.size(), 2u);
  ExpectFormatted(result.rows[0].percent, {"11,1898(8)", 21 + 4 - 3});
  ExpectFormatted(result.rows[0].mass, {"1,00794(7)", 40 + 4 - 2});
  ExpectFormatted(result.rows[1].percent, {"88,810(2)", 21 + 4 - 3});
  ExpectFormatted(result.rows[1].mass, {"15,9994(3)", 40 + 4 - 3});
  ExpectFormatted(result.molarMass, {"18,0153(3)", 40 + 4 - 3});
}

// A row counts only with both a symbol and a count above zero; the three rows between hydrogen and
// oxygen each break one of these conditions.
TEST_F(CompositionTest, RowSumsAreWrittenForCountedRowsOnly) {
  SetRow(0, "H  ", 2);
  SetRow(1, "O  ", 0);   // symbol, no count
  SetRow(2, "   ", 4);   // count, no symbol
  SetRow(3, "C  ", -3);  // negative count
  SetRow(4, "O  ", 1);
  const CompositionResult result = ComputeComposition(table_, 9, kScreenTargets, '.');
  ASSERT_EQ(result.rows.size(), 2u);
  EXPECT_EQ(result.rows[0].row, 0);
  EXPECT_EQ(result.rows[1].row, 4);
  // The float is widened first and the product narrowed last; the exact comparison below depends
  // on following the same steps as the computation.
  const double hydrogenUncertainty = 0.00007f;
  EXPECT_EQ(table_.RowMass[0], 1.00794 * 2);
  EXPECT_EQ(table_.RowVariance[0],
            static_cast<float>(hydrogenUncertainty * hydrogenUncertainty * 2 * 2));
  EXPECT_EQ(table_.RowMass[4], 15.9994);
  // Rows 1 to 3 are the rejected ones and row 5 was never set; the markers show that none of their
  // derived fields was written.
  for (std::size_t i : {1u, 2u, 3u, 5u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table_.RowMass[i], kUntouchedMass);
    EXPECT_EQ(table_.RowVariance[i], kUntouchedVariance);
  }
  ExpectFormatted(result.molarMass, {"18.0153(3)", 37});
}

// Equal symbols are not merged: each row keeps its own result and half of the total.
TEST_F(CompositionTest, TwoRowsWithTheSameSymbolBothCount) {
  SetRow(0, "C  ", 1);
  SetRow(1, "C  ", 1);
  const CompositionResult result = ComputeComposition(table_, 9, kScreenTargets, '.');
  ASSERT_EQ(result.rows.size(), 2u);
  for (const RowResult& row : result.rows) {
    SCOPED_TRACE(row.row);
    ExpectFormatted(row.percent, {"50.000(5)", 19});
    ExpectFormatted(row.mass, {"12.011(1)", 37});
  }
  ExpectFormatted(result.molarMass, {"24.022(1)", 37});
}

TEST_F(CompositionTest, TenTechnetiumAtomsHoldTheWholeMass) {
  SetRow(0, "Tc ", 10);
  const CompositionResult screen = ComputeComposition(table_, 9, kScreenTargets, '.');
  ASSERT_EQ(screen.rows.size(), 1u);
  // A row that is alone holds all the mass by definition, so its percentage is a bare 100 without
  // uncertainty.
  ExpectFormatted(screen.rows[0].percent, {"100", 23});
  ExpectFormatted(screen.rows[0].mass, {"98(1)", 37});
  // Ten atoms of 98(1) make 980 with an uncertainty of 10. The units digit is not significant, so
  // the exponent form is used; it starts in column 36, not in 38 as a plain number with one
  // leading digit would.
  ExpectFormatted(screen.molarMass, {"9.8(1)E2", 36});
  const CompositionResult paper = ComputeComposition(table_, 9, kPaperTargets, ',');
  ExpectFormatted(paper.rows[0].percent, {"100", 27});
  ExpectFormatted(paper.molarMass, {"9,8(1)E2", 40});
}

TEST_F(CompositionTest, RowsAboveLastRowAreIgnored) {
  SetRow(3, "C  ", 1);
  SetRow(12, "H  ", 4);
  const CompositionResult result = ComputeComposition(table_, 9, kScreenTargets, '.');
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0].row, 3);
  ExpectFormatted(result.rows[0].percent, {"100", 23});
  // Row 12 has a symbol and a count, yet lies past the last row given and is not even written to.
  EXPECT_EQ(table_.RowMass[12], kUntouchedMass);
  EXPECT_EQ(result.totalMass, 12.011);
}

TEST_F(CompositionTest, NoCountedRowGivesNoResults) {
  SetRow(0, "C  ", 0);
  SetRow(1, "   ", 3);
  const CompositionResult result = ComputeComposition(table_, 29, kScreenTargets, '.');
  EXPECT_FALSE(result.anyCounted);
  EXPECT_TRUE(result.rows.empty());
  // Without a counted row the text is empty, not a formatted zero, and no share is divided by a
  // zero total.
  EXPECT_TRUE(result.molarMass.text.empty());
  EXPECT_EQ(result.totalMass, 0.0);
}

TEST_F(CompositionTest, ThirtyRowsWithLastRowTwentyNine) {
  for (std::int16_t row = 0; row < kMaxRows; ++row) {
    SetRow(row, "C  ", 1);
  }
  const CompositionResult result = ComputeComposition(table_, 29, kScreenTargets, '.');
  ASSERT_EQ(result.rows.size(), 30u);
  EXPECT_EQ(result.rows.back().row, 29);
  for (const RowResult& row : result.rows) {
    SCOPED_TRACE(row.row);
    ExpectFormatted(row.percent, {"3.3333(3)", 20});
    ExpectFormatted(row.mass, {"12.011(1)", 37});
  }
  // The uncertainty grows with the root of the number of rows: 0.001 x √30 is about 0.0055, shown
  // as (5).
  ExpectFormatted(result.molarMass, {"360.330(5)", 36});
}

TEST_F(CompositionTest, LastRowBeyondTheTableReadsOnlyTheTable) {
  SetRow(29, "N  ", 2);
  // The last row is an inclusive index; 500 is cut to the end of the table, and -1 below means no
  // rows at all.
  const CompositionResult result = ComputeComposition(table_, 500, kScreenTargets, '.');
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0].row, 29);
  EXPECT_FALSE(ComputeComposition(table_, -1, kScreenTargets, '.').anyCounted);
}

TEST_F(CompositionTest, TraceBesideAHugeCountUsesTheSmallExponentForm) {
  SetRow(0, "H  ", 1);
  // The largest 32-bit count: its row mass of about 2.58E10 no longer fits that type, so the sums
  // have to be floating point.
  SetRow(1, "C  ", 2147483647);
  const CompositionResult result = ComputeComposition(table_, 9, kScreenTargets, '.');
  ASSERT_EQ(result.rows.size(), 2u);
  ExpectFormatted(result.rows[0].percent, {"3.9077(4)E-9", 19});
  // Carbon rounds to 100 but is not alone, so it keeps its decimals and uncertainty, unlike the
  // bare 100 of a single row.
  ExpectFormatted(result.rows[1].percent, {"100.00(1)", 18});
  ExpectFormatted(result.molarMass, {"2.5793(2)E10", 36});
}

// The percent numbers behind the texts: water's hydrogen 11.18977...(80),
// a single row's 100 without uncertainty.
TEST_F(CompositionTest, PercentNumbersComeWithTheirTexts) {
  SetRow(0, "H  ", 2);
  SetRow(1, "O  ", 1);
  const CompositionResult water = ComputeComposition(table_, 9, kPaperTargets, '.');
  ASSERT_EQ(water.rows.size(), 2u);
  EXPECT_DOUBLE_EQ(water.rows[0].percentValue, 2 * 1.00794 / 18.01528 * 100);
  // The relative uncertainties of the atomic mass and of the total add as squares: about 6.9E-5
  // and 1.8E-5 give 7.2E-5, and 11.19 times that is 0.00080.
  EXPECT_NEAR(water.rows[0].percentUncertainty, 0.00080, 0.000005);
  EXPECT_DOUBLE_EQ(water.rows[1].percentValue, 15.9994 / 18.01528 * 100);
  EXPECT_NEAR(water.rows[1].percentUncertainty, 0.0023, 0.00005);

  SetRow(0, "Tc ", 10);
  // Blanks the oxygen left from the water above; otherwise technetium would not be the only row.
  SetRow(1, "   ", 1);
  const CompositionResult technetium = ComputeComposition(table_, 9, kPaperTargets, '.');
  ASSERT_EQ(technetium.rows.size(), 1u);
  EXPECT_EQ(technetium.rows[0].percentValue, 100.0);
  EXPECT_EQ(technetium.rows[0].percentUncertainty, 0.0f);
}

// The sums alone are those of the whole computation, and so is the molar mass text.
TEST_F(CompositionTest, SumsAloneMatchTheWholeComputation) {
  SetRow(0, "K  ", 4);
  SetRow(1, "Fe ", 1);
  SetRow(2, "C  ", 6);
  SetRow(3, "N  ", 6);
  const CompositionResult whole = ComputeComposition(table_, 9, kPaperTargets, ',');
  const CompositionResult sums = SumComposition(table_, 9);
  EXPECT_TRUE(sums.anyCounted);
  EXPECT_TRUE(sums.rows.empty());
  EXPECT_TRUE(sums.molarMass.text.empty());
  // Compared exactly, without a tolerance, so both ways must arrive at the very same totals.
  EXPECT_EQ(sums.totalMass, whole.totalMass);
  EXPECT_EQ(sums.totalVariance, whole.totalVariance);
  // The sums carry enough to format the molar mass later, without computing any row's percentage.
  const FormattedValue molarMass = FormatMolarMass(sums, kPaperTargets, ',');
  ExpectFormatted(molarMass, {whole.molarMass.text, whole.molarMass.startColumn});
  EXPECT_EQ(molarMass.text, "368,347(7)");  // 368.34664 +- 0.00673
  EXPECT_TRUE(FormatMolarMass(SumComposition(table_, -1), kPaperTargets, '.').text.empty());
}

}  // namespace
}  // namespace chem

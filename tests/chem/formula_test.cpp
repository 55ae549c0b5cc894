// SPDX-License-Identifier: MIT
#include "chem/formula.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace chem {
namespace {

struct Row {
  std::string_view symbol;
  std::int32_t count;
};

struct ValidCase {
  std::string_view formula;
  std::array<Row, 7> rows;  // the rows in order; an empty symbol ends them
};

constexpr ValidCase kValidCases[] = {
    {"H2O", {{{"H  ", 2}, {"O  ", 1}}}},
    {"CuSO4·5H2O", {{{"Cu ", 1}, {"S  ", 1}, {"O  ", 9}, {"H  ", 10}}}},
    {"CaSO4.2H2O", {{{"Ca ", 1}, {"S  ", 1}, {"O  ", 6}, {"H  ", 4}}}},
    {"Na2CO3*10H2O", {{{"Na ", 2}, {"C  ", 1}, {"O  ", 13}, {"H  ", 20}}}},
    {"K4[Fe(CN)6]·3H2O",
     {{{"K  ", 4}, {"Fe ", 1}, {"C  ", 6}, {"N  ", 6}, {"H  ", 6}, {"O  ", 3}}}},
    {"{[Co(NH3)6]}Cl3", {{{"Co ", 1}, {"N  ", 6}, {"H  ", 18}, {"Cl ", 3}}}},
    {"Fe2(SO4)3", {{{"Fe ", 2}, {"S  ", 3}, {"O  ", 12}}}},
    // A leading coefficient multiplies the whole formula, a part's only that part.
    {"2H2O", {{{"H  ", 4}, {"O  ", 2}}}},
    {"2CaSO4·H2O", {{{"Ca ", 2}, {"S  ", 2}, {"O  ", 10}, {"H  ", 4}}}},
    {"CuSO4.5(H2O)", {{{"Cu ", 1}, {"S  ", 1}, {"O  ", 9}, {"H  ", 10}}}},
    {"C6H5.CH3", {{{"C  ", 7}, {"H  ", 8}}}},
    {" Ca(OH)2\t", {{{"Ca ", 1}, {"O  ", 2}, {"H  ", 2}}}},
    {"CuSO4 · 5 H2O", {{{"Cu ", 1}, {"S  ", 1}, {"O  ", 9}, {"H  ", 10}}}},
    {"C H3 C O O H", {{{"C  ", 2}, {"H  ", 4}, {"O  ", 2}}}},
    // Longest match first, case-sensitive.
    {"Asn", {{{"Asn", 1}}}},
    {"AsN", {{{"As ", 1}, {"N  ", 1}}}},
    {"Co", {{{"Co ", 1}}}},
    {"CO", {{{"C  ", 1}, {"O  ", 1}}}},
    {"Pro", {{{"Pro", 1}}}},
    {"PrO", {{{"Pr ", 1}, {"O  ", 1}}}},
    {"Ch", {{{"Ch ", 1}}}},
    {"CH", {{{"C  ", 1}, {"H  ", 1}}}},
    {"PhCOOH", {{{"Ph ", 1}, {"C  ", 1}, {"O  ", 2}, {"H  ", 1}}}},
    {"Cp2Fe", {{{"Cp ", 2}, {"Fe ", 1}}}},
    {"MeOH", {{{"Me ", 1}, {"O  ", 1}, {"H  ", 1}}}},
    {"AlaGlyGlyAla", {{{"Ala", 2}, {"Gly", 2}}}},
    // Repeated symbols are summed into the row of their first appearance.
    {"CH3COOH", {{{"C  ", 2}, {"H  ", 4}, {"O  ", 2}}}},
    {"H(OH)2H", {{{"H  ", 4}, {"O  ", 2}}}},
    {"H007", {{{"H  ", 7}}}},
    {"H2147483647", {{{"H  ", 2147483647}}}},
    {"(H2)1073741823H", {{{"H  ", 2147483647}}}},
};

std::vector<FormulaRow> Expected(const ValidCase& c) {
  std::vector<FormulaRow> rows;
  for (const Row& row : c.rows) {
    if (!row.symbol.empty()) {
      rows.push_back({row.symbol, 0, row.count * kCountScale});
    }
  }
  return rows;
}

std::string Describe(const std::vector<FormulaRow>& rows) {
  std::string text;
  for (const FormulaRow& row : rows) {
    text += "[" + std::string(row.symbol) + "]" + row.countText() + " ";
  }
  return text;
}

TEST(FormulaTest, ValidFormulasGiveTheirRows) {
  for (const ValidCase& c : kValidCases) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    EXPECT_TRUE(parsed.ok()) << parsed.error.message;
    EXPECT_EQ(Describe(parsed.rows), Describe(Expected(c)));
  }
}

struct InvalidCase {
  std::string_view formula;
  std::string_view message;
  std::int16_t column;
};

constexpr InvalidCase kInvalidCases[] = {
    {"Ca(OH", "missing \")\" at column 6", 6},
    {"K4[Fe(CN)6", "missing \"]\" at column 11", 11},
    {"{H2O", "missing \"}\" at column 5", 5},
    {"Ca(OH·H2O", "missing \")\" at column 6", 6},
    {"H2O)", "unmatched \")\" at column 4", 4},
    {"H2O]", "unmatched \"]\" at column 4", 4},
    {"H}2", "unmatched \"}\" at column 2", 2},
    {"Ca(OH]2", "mismatched \"]\" at column 6 (expected \")\")", 6},
    {"[Fe(CN}6]", "mismatched \"}\" at column 7 (expected \")\")", 7},
    {"H()", "empty \"()\" at column 2", 2},
    {"H2Xx", "unknown symbol \"Xx\" at column 3", 3},
    {"NaCL", "unknown symbol \"L\" at column 4", 4},
    {"co", "unknown symbol \"co\" at column 1 (symbols are case-sensitive: did you mean Co?)", 1},
    {"h2o", "unknown symbol \"h\" at column 1 (symbols are case-sensitive: did you mean H?)", 1},
    {"Cacl2", "unknown symbol \"cl\" at column 3 (symbols are case-sensitive: did you mean Cl?)",
     3},
    {"ALA", "unknown symbol \"ALA\" at column 1 (symbols are case-sensitive: did you mean Ala?)",
     1},
    {"", "empty formula", 0},
    {" \t ", "empty formula", 0},
    {"H0", "count of 0 at column 2", 2},
    {"0H2O", "count of 0 at column 1", 1},
    {"H2.5O", "counts are whole numbers at column 2", 2},
    {"YBa2Cu3O6.5", "counts are whole numbers at column 9", 9},
    {"Fe0.95O", "counts are whole numbers at column 3", 3},
    {"(H2.5O)2", "counts are whole numbers at column 3", 3},
    {"CuSO4·2.5H2O", "counts are whole numbers at column 7", 7},
    {"H2147483648", "count too large at column 2", 2},
    {"H99999999999999999999999", "count too large at column 2", 2},
    {"(H1000000)3000", "summed count of H too large at column 11", 11},
    {"H2147483647H", "summed count of H too large at column 12", 12},
    {"2H1073741824O", "summed count of H too large at column 1", 1},
    {"H2147483647·H", "summed count of H too large at column 13", 13},
    {"HHeLiBeBCNOFNeNaMgAlSiPSClArKCaScTiVCrMnFeCoNiCuZnGa",
     "more than 30 distinct symbols at column 51", 51},
    {"H2O·", "empty part at column 5", 5},
    {"·H2O", "empty part at column 1", 1},
    {"H2O··H2O", "empty part at column 5", 5},
    {"H2O*", "empty part at column 5", 5},
    {"H2O·5", "coefficient without a formula at column 5", 5},
    {"5", "coefficient without a formula at column 1", 1},
    {"2 3H2O", "count without a symbol at column 3", 3},
    {"NaCl 2H2O", "count without a symbol at column 6", 6},
    {"Ca(OH) 2", "count without a symbol at column 8", 8},
    {"(2H2O)", "count without a symbol at column 2", 2},
    {"CuSO4·5H2O%", "unexpected \"%\" at column 11", 11},
    {"H2\"O", "unexpected '\"' at column 3", 3},
    {"H2€", "unexpected \"€\" at column 3", 3},
    {"H2O\n", "unexpected character U+000A at column 4", 4},
    {"H2O\xFF", "unexpected byte 0xFF at column 4", 4},
    {"H2O\xC2", "unexpected byte 0xC2 at column 4", 4},
};

TEST(FormulaTest, InvalidFormulasSayWhatAndWhere) {
  for (const InvalidCase& c : kInvalidCases) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    EXPECT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error.message, c.message);
    EXPECT_EQ(parsed.error.column, c.column);
    EXPECT_TRUE(parsed.rows.empty());
  }
}

TEST(FormulaTest, ThirtyDistinctSymbolsFillTheRowTable) {
  const ParsedFormula parsed = ParseFormula("HHeLiBeBCNOFNeNaMgAlSiPSClArKCaScTiVCrMnFeCoNiCuZn");
  ASSERT_TRUE(parsed.ok()) << parsed.error.message;
  ASSERT_EQ(parsed.rows.size(), kMaxFormulaSymbols);
  EXPECT_EQ(parsed.rows.front(), (FormulaRow{"H  ", 0, kCountScale}));
  EXPECT_EQ(parsed.rows.back(), (FormulaRow{"Zn ", 0, kCountScale}));
}

TEST(FormulaTest, LengthIsBoundedInBytes) {
  const ParsedFormula longest = ParseFormula(std::string(kMaxFormulaBytes, 'H'));
  ASSERT_TRUE(longest.ok()) << longest.error.message;
  EXPECT_EQ(longest.rows, (std::vector<FormulaRow>{{"H  ", 0, 16384 * kCountScale}}));

  const ParsedFormula tooLong = ParseFormula(std::string(kMaxFormulaBytes + 1, 'H'));
  EXPECT_EQ(tooLong.error.message, "formula longer than 16384 bytes");
  EXPECT_EQ(tooLong.error.column, 0);
}

// The parser keeps its buffers: a failure leaves nothing behind for the next formula.
TEST(FormulaTest, AReusedParserStartsAfresh) {
  FormulaParser parser;
  EXPECT_FALSE(parser.Parse("K4[Fe(CN").ok());
  const ParsedFormula& water = parser.Parse("H2O");
  ASSERT_TRUE(water.ok()) << water.error.message;
  EXPECT_EQ(water.rows,
            (std::vector<FormulaRow>{{"H  ", 0, 2 * kCountScale}, {"O  ", 0, kCountScale}}));
}

}  // namespace
}  // namespace chem

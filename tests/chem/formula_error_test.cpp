// SPDX-License-Identifier: MIT
#include "chem/formula_error.h"

#include <gtest/gtest.h>

#include <string_view>

#include "chem/formula.h"

namespace chem {
namespace {

// A formula read inside a larger text (an adduct's term) moves its error's
// place; the message is the same but for the column, its suffix included.
struct ShiftCase {
  std::string_view formula;
  std::int16_t offset;
  std::string_view message;
  std::int16_t column;
};

constexpr ShiftCase kShifts[] = {
    {"NaCL", 3, "unknown symbol \"L\" at column 7 (symbols are case-sensitive: did you mean NaCl?)",
     7},
    {"Ca(OH]2", 10, "mismatched \"]\" at column 16 (expected \")\")", 16},
    {"Fe3+", 4,
     "ambiguous charge at column 7: write Fe^3+ for a charge of 3+, or Fe3^+ for a count of 3 "
     "and a charge of 1+",
     7},
    {"H2\x1b", 2, "unexpected character U+001B at column 5", 5},
    {"(H1000000)3000", 2, "summed count of H too large at column 13", 13},
    // An error without a place keeps none.
    {"", 5, "empty formula", 0},
};

TEST(FormulaErrorTest, AShiftedErrorKeepsItsArguments) {
  for (const ShiftCase& c : kShifts) {
    SCOPED_TRACE(c.formula);
    const ParsedFormula parsed = ParseFormula(c.formula);
    const FormulaError shifted = parsed.error.Shifted(c.offset);
    EXPECT_EQ(Describe(shifted), c.message);
    EXPECT_EQ(shifted.column, c.column);
    EXPECT_EQ(shifted.kind, parsed.error.kind);
    EXPECT_EQ(shifted.hints, parsed.error.hints);
  }
}

TEST(FormulaErrorTest, NoErrorHasNoWords) {
  const ParsedFormula parsed = ParseFormula("H2O");
  EXPECT_TRUE(parsed.error.ok());
  EXPECT_EQ(Describe(parsed.error), "");
  EXPECT_EQ(Describe(parsed.error.Shifted(4)), "");
}

}  // namespace
}  // namespace chem

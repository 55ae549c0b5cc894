// SPDX-License-Identifier: MIT
#include "chem/equation.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace chem {
namespace {

struct Written {
  std::string_view text;
  std::int16_t column;
  Side side;
};

std::vector<Written> WrittenOf(const Equation& equation) {
  std::vector<Written> written;
  for (const Species& species : equation.species) {
    written.push_back({species.text, species.column, species.side});
  }
  return written;
}

void ExpectSpecies(const Equation& equation, const std::vector<Written>& expected) {
  const std::vector<Written> actual = WrittenOf(equation);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].text, expected[i].text);
    EXPECT_EQ(actual[i].column, expected[i].column);
    EXPECT_EQ(actual[i].side, expected[i].side);
  }
}

constexpr Side R = Side::kReactant;
constexpr Side P = Side::kProduct;

TEST(EquationTest, SpeciesKeepTheirTextAndColumnWithoutTheUsersCoefficients) {
  const EquationReading reading = ReadEquation("2 KMnO4 + 16HCl -> 2KCl + MnCl2");
  ASSERT_TRUE(reading.ok());
  ExpectSpecies(reading.equation,
                {{"KMnO4", 3, R}, {"HCl", 13, R}, {"KCl", 21, P}, {"MnCl2", 27, P}});
  EXPECT_EQ(reading.equation.arrow, "->");
}

TEST(EquationTest, APlusBetweenBlanksSeparatesChargesStay) {
  const EquationReading reading = ReadEquation("Fe^2+ + H^+ \u2192 Fe^3+ + e-");
  ASSERT_TRUE(reading.ok());
  // "→" is one character: Fe^3+ starts at column 15.
  ExpectSpecies(reading.equation,
                {{"Fe^2+", 1, R}, {"H^+", 9, R}, {"Fe^3+", 15, P}, {"e-", 23, P}});
  const std::vector<Species>& species = reading.equation.species;
  EXPECT_EQ(species[0].charge, 2);
  EXPECT_EQ(species[1].charge, 1);
  EXPECT_EQ(species[3].charge, -1);
  EXPECT_TRUE(species[3].rows.empty());
  EXPECT_EQ(reading.equation.arrow, "\u2192");
}

TEST(EquationTest, EveryArrowAndElectronSpelling) {
  struct Case {
    std::string_view text;
    std::string_view arrow;
  };
  constexpr Case kCases[] = {
      {"Zn^2+ + e- -> Zn", "->"},    {"Zn^2+ + e^- \u2192 Zn", "\u2192"},
      {"Zn^2+ + e\u207b = Zn", "="}, {"Zn^2+ + 2e- \u21cc Zn", "\u21cc"},
      {"Zn^2+ + 2 e-->Zn", "->"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const EquationReading reading = ReadEquation(c.text);
    ASSERT_TRUE(reading.ok());
    EXPECT_EQ(reading.equation.arrow, c.arrow);
    ASSERT_EQ(reading.equation.species.size(), 3u);
    EXPECT_EQ(reading.equation.species[1].charge, -1);
    EXPECT_TRUE(reading.equation.species[1].rows.empty());
  }
}

TEST(EquationTest, TheFormulaLanguageInsideSpecies) {
  const EquationReading reading =
      ReadEquation("CuSO4\u00b75H2O + 3 [13C]O2 + Ba\u00b2\u207a + H^+(aq) -> 2(NH4)2SO4");
  ASSERT_TRUE(reading.ok());
  const std::vector<Species>& species = reading.equation.species;
  ASSERT_EQ(species.size(), 5u);
  EXPECT_EQ(species[0].rows.size(), 4u);  // Cu, S, O, H
  EXPECT_EQ(species[1].text, "[13C]O2");
  EXPECT_EQ(species[1].rows[0].massNumber, 13);
  EXPECT_EQ(species[2].charge, 2);
  EXPECT_EQ(species[3].text, "H^+(aq)");
  EXPECT_EQ(species[4].text, "(NH4)2SO4");
}

TEST(EquationTest, RefusesWithTheKindAndColumn) {
  struct Case {
    std::string_view text;
    EquationErrorKind kind;
    std::int16_t column;
  };
  constexpr Case kCases[] = {
      {"H2 + O2", EquationErrorKind::kNoArrow, 0},
      {"H2 -> H = H2", EquationErrorKind::kSeveralArrows, 9},
      {"H2 \u2192 2H \u21cc H2", EquationErrorKind::kSeveralArrows, 9},
      {" -> H2O", EquationErrorKind::kEmptySide, 1},
      {"H2 + O2 ->  ", EquationErrorKind::kEmptySide, 11},
      {"H2 + + O2 -> H2O", EquationErrorKind::kEmptySpecies, 6},
      {"H2 + O2 + -> H2O", EquationErrorKind::kEmptySpecies, 11},
      {"+ O2 -> H2O", EquationErrorKind::kEmptySpecies, 1},
      {"H2 + Xx -> H2O", EquationErrorKind::kFormula, 6},
      {"H2 -> 2 Ca(OH", EquationErrorKind::kFormula, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const EquationReading reading = ReadEquation(c.text);
    EXPECT_EQ(reading.error.kind, c.kind);
    EXPECT_EQ(reading.error.column, c.column);
  }
}

// The formula reader's error stays whole, in the species' own columns, with
// the offset that places it in the equation.
TEST(EquationTest, AFormulaErrorKeepsTheReadersErrorAndTheSpeciesOffset) {
  const EquationReading reading = ReadEquation("H2 + O2 -> 2 Ca(OH");
  ASSERT_EQ(reading.error.kind, EquationErrorKind::kFormula);
  EXPECT_EQ(reading.error.species, std::vector<std::int16_t>{2});
  EXPECT_EQ(reading.error.columnOffset, 13);
  EXPECT_EQ(reading.error.formula.column, ParseFormula("Ca(OH").error.column);
  EXPECT_EQ(reading.error.columnOffset + reading.error.formula.column, 19);
  ASSERT_EQ(reading.equation.species.size(), 3u);
  EXPECT_EQ(reading.equation.species[2].text, "Ca(OH");
}

TEST(EquationTest, AnEquationLongerThanAFormulaMayBeIsRefused) {
  std::string text = "H2 -> H2";
  text.append(kMaxFormulaBytes, ' ');
  EXPECT_EQ(ReadEquation(text).error.kind, EquationErrorKind::kTooLong);
}

TEST(EquationTest, AReaderReusedReadsEachEquationAfresh) {
  EquationReader reader;
  EXPECT_FALSE(reader.Read("H2 + Xx -> H2O").ok());
  const EquationReading& reading = reader.Read("H2 + O2 -> H2O");
  ASSERT_TRUE(reading.ok());
  EXPECT_EQ(reading.equation.species.size(), 3u);
  EXPECT_TRUE(reading.error.species.empty());
}

}  // namespace
}  // namespace chem

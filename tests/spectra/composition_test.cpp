// SPDX-License-Identifier: MIT
#include "spectra/composition.h"

#include <gtest/gtest.h>

namespace {

using spectra::Composition;

// Checks constituent merging, Hill formula text and double bond equivalents against values written
// out by hand. Tests list atoms as symbol, mass number and count; Make adds them in list order,
// and the composition goes to the function under test. Mass number 0 means the natural element,
// another number that one nuclide, so {"H", 2, 4} is four deuterium atoms.
struct Atoms {
  const char* symbol;
  std::int16_t massNumber;
  double count;
};

Composition Make(std::initializer_list<Atoms> atoms) {
  Composition composition;
  for (const Atoms& a : atoms) {
    composition.Add(a.symbol, a.massNumber, a.count);
  }
  return composition;
}

TEST(HillFormula, CarbonFirstThenHydrogenThenAlphabetical) {
  struct Case {
    Composition composition;
    const char* hill;
  };
  // The first five inputs are out of Hill order, so insertion order cannot give the expected text.
  // A nuclide follows the natural atoms of its element, and 2H and 3H are written D and T.
  const Case cases[] = {
      {Make({{"O", 0, 2}, {"N", 0, 1}, {"H", 0, 13}, {"C", 0, 10}}), "C10H13NO2"},
      {Make({{"Na", 0, 1}, {"Cl", 0, 1}}), "ClNa"},
      {Make({{"O", 0, 1}, {"H", 0, 2}}), "H2O"},  // without carbon, H sorts among the others
      {Make({{"S", 0, 1}, {"O", 0, 4}, {"H", 0, 2}}), "H2O4S"},
      {Make({{"Br", 0, 1}, {"C", 0, 1}, {"H", 0, 3}}), "CH3Br"},
      {Make({{"C", 0, 5}, {"C", 13, 1}, {"H", 0, 12}, {"O", 0, 6}}), "C5[13C]H12O6"},
      {Make({{"C", 0, 1}, {"H", 2, 4}}), "CD4"},
      {Make({{"H", 0, 1}, {"H", 3, 1}, {"O", 0, 1}}), "HTO"},
      {Make({{"Fe", 0, 0.95}, {"O", 0, 1}}), "Fe0.95O"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hill);
    EXPECT_EQ(spectra::HillFormula(c.composition), c.hill);
  }
}

TEST(Composition, AddMergesAndRemovesEmptiedKinds) {
  Composition composition = Make({{"H", 0, 2}, {"O", 0, 1}, {"H", 0, 1}});
  EXPECT_EQ(composition.constituents.size(), 2u);
  EXPECT_EQ(composition.CountOf("H", 0), 3.0);
  // A negative count subtracts: 1 - 1 = 0 removes the constituent.
  composition.Add("O", 0, -1);
  EXPECT_EQ(composition.constituents.size(), 1u);
  EXPECT_EQ(composition.CountOf("O", 0), 0.0);
  // ElementCount sums over mass numbers: 3 natural H and one 2H give 4.
  composition.Add("H", 2, 1);
  EXPECT_EQ(composition.ElementCount("H"), 4.0);
}

TEST(DoubleBondEquivalents, RingsPlusDoubleBondsOfTheCommonElements) {
  struct Case {
    Composition composition;
    double dbe;
  };
  // For caffeine, (2*8 + 2 + 4 - 10) / 2 = 6. Cl counts like H and Si like C.
  const Case cases[] = {
      {Make({{"C", 0, 6}, {"H", 0, 6}}), 4.0},                             // benzene
      {Make({{"C", 0, 8}, {"H", 0, 10}, {"N", 0, 4}, {"O", 0, 2}}), 6.0},  // caffeine
      {Make({{"C", 0, 1}, {"H", 0, 4}}), 0.0},
      {Make({{"C", 0, 2}, {"H", 0, 3}, {"Cl", 0, 3}}), 0.0},
      {Make({{"C", 0, 6}, {"H", 2, 6}}), 4.0},  // a nuclide counts as its element
      {Make({{"Si", 0, 1}, {"H", 0, 4}}), 0.0},
      {Make({{"N", 0, 1}, {"H", 0, 4}}), -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(spectra::HillFormula(c.composition));
    // No case expects 99, so a result left unwritten shows up.
    double dbe = 99.0;
    ASSERT_TRUE(spectra::DoubleBondEquivalents(c.composition, dbe));
    EXPECT_DOUBLE_EQ(dbe, c.dbe);
  }
}

TEST(DoubleBondEquivalents, UndefinedForOtherElements) {
  double dbe = 0.0;
  EXPECT_FALSE(spectra::DoubleBondEquivalents(Make({{"Na", 0, 1}, {"Cl", 0, 1}}), dbe));
  EXPECT_FALSE(spectra::DoubleBondEquivalents(Make({{"C", 0, 5}, {"Fe", 0, 1}}), dbe));
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "spectra/elemental_analysis.h"

#include <gtest/gtest.h>

#include "reference_data.h"

#include "make_composition.h"

namespace {

using spectra::Composition;

using spectra_test::Make;

// Checks the mass percentages of the elements and their comparison with found values. Expected
// values come from the weights table that is also given to ElementalAnalysis, from nuclide masses
// for labelled atoms, or from fixed printed values. ElementalAnalysis must run before
// CompareFound, which writes the differences and tolerance flags into the percentages it is
// handed.
double Weight(const chem::WeightsTable& table, const char* key) {
  double mass = 0.0;
  float uncertainty = 0.0f;
  chem::LookupSymbol(table, key, mass, uncertainty);
  return mass;
}

TEST(ElementalAnalysis, PercentagesCHNFirstThenHill) {
  for (const chem::WeightsTable* table : chem::AllWeights()) {
    SCOPED_TRACE(table->name);
    const Composition molecule =
        Make({{"O", 2}, {"S", 1}, {"Br", 1}, {"N", 1}, {"H", 13}, {"C", 10}});
    std::vector<spectra::ElementPercent> percents;
    std::string error;
    ASSERT_TRUE(spectra::ElementalAnalysis(molecule, *table, percents, error)) << error;
    // The keys passed here are padded with spaces to three characters.
    const double c = 10 * Weight(*table, "C  "), h = 13 * Weight(*table, "H  "),
                 n = Weight(*table, "N  "), o = 2 * Weight(*table, "O  "),
                 s = Weight(*table, "S  "), br = Weight(*table, "Br ");
    const double total = c + h + n + o + s + br;
    // C, H and N lead, and the others follow alphabetically, although the atoms were added in
    // another order.
    const std::vector<std::pair<std::string, double>> expected = {{"C", c},   {"H", h}, {"N", n},
                                                                  {"Br", br}, {"O", o}, {"S", s}};
    ASSERT_EQ(percents.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(percents[i].symbol, expected[i].first);
      EXPECT_NEAR(percents[i].percent, 100 * expected[i].second / total, 1e-12);
    }
  }
}

TEST(ElementalAnalysis, TheCalculatedValuesOfThePaperLine) {
  std::vector<spectra::ElementPercent> percents;
  std::string error;
  ASSERT_TRUE(spectra::ElementalAnalysis(Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}}),
                                         chem::ClassicWeights(), percents, error));
  // Indices 0, 1 and 2 are C, H and N, by the order checked above.
  EXPECT_EQ(spectra::RoundedTo(percents[0].percent, 2), 67.02);
  EXPECT_EQ(spectra::RoundedTo(percents[1].percent, 2), 7.31);
  EXPECT_EQ(spectra::RoundedTo(percents[2].percent, 2), 7.82);
}

TEST(ElementalAnalysis, ANuclideWeighsItsOwnMassAndCountsToItsElement) {
  Composition labelled;
  labelled.Add("C", 13, 1);
  labelled.Add("H", 2, 4);
  std::vector<spectra::ElementPercent> percents;
  std::string error;
  ASSERT_TRUE(spectra::ElementalAnalysis(labelled, chem::ClassicWeights(), percents, error));
  ASSERT_EQ(percents.size(), 2u);
  // No table weight enters the expected value: c is one 13C and d four 2H, and the 13C is reported
  // under the first entry, carbon.
  const double c = spectra_test::MassOf("C", 13), d = 4 * spectra_test::MassOf("H", 2);
  EXPECT_NEAR(percents[0].percent, 100 * c / (c + d), 1e-12);
}

TEST(CompareFound, ToleranceOnThePrintedValue) {
  struct Case {
    double found;
    double tolerance;
    bool within;
  };
  // C of C10H13NO2 prints as 67.02.
  const Case cases[] = {{66.95, 0.4, true},  {67.42, 0.4, true},  {66.62, 0.4, true},
                        {67.43, 0.4, false}, {66.61, 0.4, false}, {67.02, 0.0, true},
                        {67.03, 0.0, false}, {68.0, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    std::vector<spectra::ElementPercent> percents;
    std::string error;
    // CompareFound changes percents, so each case starts from a new analysis.
    ASSERT_TRUE(spectra::ElementalAnalysis(Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}}),
                                           chem::ClassicWeights(), percents, error));
    ASSERT_TRUE(spectra::CompareFound(percents, {{"C", c.found}}, c.tolerance, error));
    EXPECT_EQ(percents[0].withinTolerance, c.within);
    EXPECT_NEAR(percents[0].difference, c.found - 67.02, 1e-9);
    // H was given no found value, so its optional stays empty.
    EXPECT_FALSE(percents[1].found.has_value());
  }
}

TEST(CompareFound, AnElementTheFormulaLacksIsAnError) {
  std::vector<spectra::ElementPercent> percents;
  std::string error;
  ASSERT_TRUE(spectra::ElementalAnalysis(Make({{"C", 6}, {"H", 6}}), chem::ClassicWeights(),
                                         percents, error));
  // The C value does not rescue the call: one element missing from the formula makes it fail, and
  // the message names that element.
  EXPECT_FALSE(spectra::CompareFound(percents, {{"C", 92.0}, {"N", 1.0}}, 0.4, error));
  EXPECT_NE(error.find("N, which the formula lacks"), std::string::npos) << error;
}

}  // namespace

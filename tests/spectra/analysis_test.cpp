// SPDX-License-Identifier: MIT
// The analysis of molecules: ions, patterns and elemental analyses with
// their typed refusals. m/z values from the masses of AME 2020 by hand:
// [M+H]+ of C10H13NO2 is 180.1019, [M+Na]+ of C6H12O6 203.0526.
#include "spectra/analysis.h"

#include <gtest/gtest.h>

#include "make_composition.h"

namespace {

using spectra::AnalysisErrorKind;
using spectra_test::Make;

spectra::Adduct MakeAdduct(const char* notation, std::vector<spectra::Composition> terms) {
  spectra::Adduct adduct;
  spectra::AdductError error;
  EXPECT_TRUE(spectra::ParseAdductNotation(notation, adduct.notation, error)) << error.message;
  adduct.terms = std::move(terms);
  return adduct;
}

spectra::AnalysisRequest IonsOf(std::vector<spectra::Adduct> ions) {
  spectra::AnalysisRequest request;
  request.ions = std::move(ions);
  return request;
}

const spectra::Composition kAlaninePropyl = Make({{"C", 10}, {"H", 13}, {"N", 1}, {"O", 2}});

TEST(AnalysisTest, IonsOfAdductsInTheirOrder) {
  spectra::Analyser analyser(IonsOf({MakeAdduct("[M+H]+", {Make({{"H", 1}})}),
                                     MakeAdduct("[M+Na]+", {Make({{"Na", 1}})})}),
                             chem::ClassicWeights());
  spectra::FormulaAnalysis analysis;
  spectra::AnalysisError error;
  ASSERT_TRUE(analyser.Analyse(Make({{"C", 6}, {"H", 12}, {"O", 6}}), analysis, error));
  ASSERT_EQ(analysis.ions.size(), 2u);
  EXPECT_EQ(analysis.ions[0].notation->text, "[M+H]+");
  EXPECT_EQ(analysis.ions[1].hill, "C6H12NaO6");
  EXPECT_NEAR(analysis.ions[1].mz.mz, 203.0526, 0.5e-4);
  // The next molecule's analysis replaces the last one's.
  ASSERT_TRUE(analyser.Analyse(kAlaninePropyl, analysis, error));
  ASSERT_EQ(analysis.ions.size(), 2u);
  EXPECT_EQ(analysis.ions[0].hill, "C10H14NO2");
  EXPECT_NEAR(analysis.ions[0].mz.mz, 180.1019, 0.5e-4);
  EXPECT_EQ(analysis.ions[0].charge, 1);
}

TEST(AnalysisTest, AChargedMoleculeIsItsOwnIon) {
  spectra::Analyser analyser(IonsOf({MakeAdduct("[M+H]+", {Make({{"H", 1}})})}),
                             chem::ClassicWeights());
  spectra::Composition sulfate = Make({{"S", 1}, {"O", 4}});
  sulfate.charge = -2;
  spectra::FormulaAnalysis analysis;
  spectra::AnalysisError error;
  ASSERT_TRUE(analyser.Analyse(sulfate, analysis, error));
  ASSERT_EQ(analysis.ions.size(), 1u);
  EXPECT_EQ(analysis.ions[0].notation->text, "[M]2-");
  EXPECT_EQ(analysis.ions[0].charge, -2);
  EXPECT_NEAR(analysis.ions[0].mz.mz, 47.9764, 0.5e-4);  // (95.9523 + 2 electrons) / 2
}

TEST(AnalysisTest, FoundValuesAndTheTolerance) {
  spectra::AnalysisRequest request = IonsOf({MakeAdduct("[M+H]+", {Make({{"H", 1}})})});
  request.foundMz = 180.1021;
  request.elements = true;
  request.foundPercents = {{"C", 66.50}, {"H", 7.35}};
  request.tolerance = 0.3;
  spectra::Analyser analyser(request, chem::ClassicWeights());
  spectra::FormulaAnalysis analysis;
  spectra::AnalysisError error;
  ASSERT_TRUE(analyser.Analyse(kAlaninePropyl, analysis, error));
  // 180.1021 - 180.10191 = 0.19 mDa, 1.08 ppm: within the default 5 ppm.
  EXPECT_NEAR(analysis.ions[0].errorMilliDalton, 0.19, 0.005);
  EXPECT_NEAR(analysis.ions[0].errorPpm, 1.08, 0.005);
  EXPECT_TRUE(analysis.ions[0].withinTolerance);
  // C is 67.02 %: 0.52 points from 66.50, beyond 0.3; H 7.31 %, within.
  ASSERT_EQ(analysis.beyondTolerance.size(), 1u);
  EXPECT_EQ(analysis.beyondTolerance[0], "C");

  request.tolerancePpm = 1.0;
  spectra::Analyser strict(request, chem::ClassicWeights());
  ASSERT_TRUE(strict.Analyse(kAlaninePropyl, analysis, error));
  EXPECT_FALSE(analysis.ions[0].withinTolerance);
}

struct RefusalCase {
  const char* name;
  spectra::AnalysisRequest request;
  spectra::Composition molecule;
  spectra::AnalysisError expected;
};

TEST(AnalysisTest, RefusalsNameTheirKindAndArguments) {
  spectra::AnalysisRequest pattern;
  pattern.pattern = true;
  spectra::AnalysisRequest found;
  found.elements = true;
  found.foundPercents = {{"N", 5.0}};
  const spectra::Adduct lessWater = MakeAdduct("[M-H2O]+", {Make({{"H", 2}, {"O", 1}})});
  const spectra::AnalysisRequest protonated = IonsOf({MakeAdduct("[M+H]+", {Make({{"H", 1}})})});
  spectra::Composition chargedDecimal = Make({{"Fe", 0.95}, {"O", 1}});
  chargedDecimal.charge = 1;
  const RefusalCase kCases[] = {
      {"no oxygen to take away",
       IonsOf({lessWater}),
       Make({{"C", 1}, {"H", 4}}),
       {AnalysisErrorKind::kTakesAwayTooMuch, "O", 0, "[M-H2O]+", {}, 0.0}},
      {"nothing left",
       IonsOf({lessWater}),
       Make({{"H", 2}, {"O", 1}}),
       {AnalysisErrorKind::kLeavesNoAtoms, {}, 0, "[M-H2O]+", {}, 0.0}},
      {"an ion of a decimal count",
       protonated,
       Make({{"C", 10}, {"H", 14}, {"N", 1}, {"O", 2.5}}),
       {AnalysisErrorKind::kDecimalCount, {}, 0, "[M+H]+", {}, 0.0}},
      {"a charged molecule of a decimal count as its own ion",
       protonated,
       chargedDecimal,
       {AnalysisErrorKind::kDecimalCount, {}, 0, "[M]+", {}, 0.0}},
      // H3O has 3 + 8 electrons.
      {"fewer than no electrons",
       IonsOf({MakeAdduct("[M+H]1000+", {Make({{"H", 1}})})}),
       Make({{"H", 2}, {"O", 1}}),
       {AnalysisErrorKind::kTooFewElectrons, {}, 0, "[M+H]1000+", {}, 11.0}},
      {"no stable isotope",
       protonated,
       Make({{"Pm", 2}, {"O", 3}}),
       {AnalysisErrorKind::kNoIsotopeData, "Pm", 0, {}, {}, 0.0}},
      {"a found element the formula lacks",
       found,
       Make({{"C", 6}, {"H", 6}}),
       {AnalysisErrorKind::kFoundElementLacking, "N", 0, {}, {}, 0.0}},
      {"a decimal count has no pattern",
       pattern,
       Make({{"Fe", 0.95}, {"O", 1}}),
       {AnalysisErrorKind::kRefused, {}, 0, {}, "a decimal count has no isotope pattern", 0.0}},
  };
  for (const RefusalCase& c : kCases) {
    SCOPED_TRACE(c.name);
    spectra::Analyser analyser(c.request, chem::ClassicWeights());
    spectra::FormulaAnalysis analysis;
    spectra::AnalysisError error;
    EXPECT_FALSE(analyser.Analyse(c.molecule, analysis, error));
    EXPECT_EQ(error.kind, c.expected.kind);
    EXPECT_EQ(error.symbol, c.expected.symbol);
    EXPECT_EQ(error.massNumber, c.expected.massNumber);
    EXPECT_EQ(error.adduct, c.expected.adduct);
    EXPECT_EQ(error.reason, c.expected.reason);
    EXPECT_EQ(error.electrons, c.expected.electrons);
  }
}

TEST(AnalysisTest, ThePatternOfTheFirstIon) {
  spectra::AnalysisRequest request = IonsOf({MakeAdduct("[M+H]+", {Make({{"H", 1}})})});
  request.pattern = true;
  request.describe = true;
  spectra::Analyser analyser(request, chem::ClassicWeights());
  spectra::FormulaAnalysis analysis;
  spectra::AnalysisError error;
  ASSERT_TRUE(analyser.Analyse(Make({{"C", 1}, {"H", 4}}), analysis, error));
  EXPECT_EQ(analysis.patternOf, "[M+H]+");
  ASSERT_TRUE(analysis.pattern.has_value());
  // CH5+: 12C and 1H5 less an electron, 17.0386.
  EXPECT_NEAR(analysis.pattern->peaks.front().mz, 17.0386, 0.5e-4);
  EXPECT_EQ(analysis.hill, "CH4");
  EXPECT_EQ(analysis.dbe, 0.0);
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "spectra/formula_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "make_composition.h"
#include "reference_data.h"

namespace {

using spectra::FinderFault;
using spectra::FinderQuery;
using spectra::FinderResult;
using spectra::FormulaFinder;
using spectra::MzTolerance;
using spectra::RuleSet;
using spectra_test::Make;

constexpr const char* kGlibenclamideRanges = "C0-40H0-80N0-10O0-15S0-3P0-2Cl0-3Br0-2";

std::vector<spectra::ElementRange> Ranges(const char* text) {
  std::vector<spectra::ElementRange> ranges;
  spectra::RangesError error;
  EXPECT_TRUE(spectra::ParseElementRanges(text, ranges, error)) << error.message;
  return ranges;
}

spectra::Adduct Protonated() {
  spectra::Adduct adduct;
  spectra::AdductError error;
  EXPECT_TRUE(spectra::ParseAdductNotation("[M+H]+", adduct.notation, error));
  adduct.terms = {Make({{"H", 1}})};
  return adduct;
}

FinderResult Found(const FormulaFinder& finder, const FinderQuery& query) {
  FinderResult result;
  spectra::FinderError error;
  EXPECT_TRUE(finder.Find(query, result, error)) << error.message;
  return result;
}

std::vector<std::string> Formulas(const FormulaFinder& finder, const FinderResult& result) {
  std::vector<std::string> formulas;
  for (const spectra::FoundFormula& formula : result.formulas) {
    formulas.push_back(spectra::HillFormula(finder.Molecule(result.CountsOf(formula))));
  }
  return formulas;
}

bool Lists(const std::vector<std::string>& formulas, const std::string& formula) {
  return std::find(formulas.begin(), formulas.end(), formula) != formulas.end();
}

// A finder over glibenclamide's ranges, and a query of its [M+H]+.
class GlibenclamideRanges : public ::testing::Test {
 protected:
  FinderQuery ProtonatedAt(double mz) const {
    FinderQuery query;
    query.mz = mz;
    query.adduct = &adduct_;
    return query;
  }

  const FormulaFinder finder_{Ranges(kGlibenclamideRanges)};
  const spectra::Adduct adduct_ = Protonated();
};

TEST(FormulaFinder, CaffeineIsFirstWithItsIonFigures) {
  const FormulaFinder finder(Ranges("C0-20H0-40N0-10O0-10"));
  const spectra::Adduct adduct = Protonated();
  FinderQuery query;
  query.mz = 195.0877;
  query.adduct = &adduct;
  const FinderResult result = Found(finder, query);
  ASSERT_FALSE(result.formulas.empty());
  const spectra::FoundFormula& first = result.formulas.front();
  const spectra::Composition molecule = finder.Molecule(result.CountsOf(first));
  EXPECT_EQ(spectra::HillFormula(molecule), "C8H10N4O2");
  spectra::Composition ion;
  std::string why;
  ASSERT_TRUE(spectra::ApplyAdduct(molecule, adduct, ion, why));
  EXPECT_EQ(spectra::HillFormula(ion), "C8H11N4O2");

  // C8H11N4O2+ from the masses file: atoms less one electron; the
  // uncertainties linear within a nuclide, in quadrature between them.
  using spectra_test::MassOf;
  using spectra_test::UncertaintyOf;
  const double electron = spectra_test::ReferenceElectronMass();
  const double mz = 8 * MassOf("C", 12) + 11 * MassOf("H", 1) + 4 * MassOf("N", 14) +
                    2 * MassOf("O", 16) - electron;
  const double uncertainty =
      std::sqrt(std::pow(11 * UncertaintyOf("H", 1), 2) + std::pow(4 * UncertaintyOf("N", 14), 2) +
                std::pow(2 * UncertaintyOf("O", 16), 2) + std::pow(9.7e-15, 2));
  EXPECT_NEAR(first.mz, mz, 1e-10);
  EXPECT_NEAR(first.mzUncertainty, uncertainty, uncertainty * 1e-6);
  EXPECT_NEAR(first.errorPpm, (195.0877 - mz) / mz * 1e6, 1e-6);
  EXPECT_NEAR(first.errorMilliDalton, (195.0877 - mz) * 1e3, 1e-9);
  EXPECT_EQ(first.dbe, 6.0);
  EXPECT_TRUE(std::isnan(first.score));
}

// The measured isotope peaks of [M+H]+ at 494.1512 used below are the
// computed coarse pattern of C23H29ClN3O5S+ (AME 2020 masses, IUPAC's
// representative abundances of 2009, peaks above 1 %) as a measurement would give it: each m/z 0.1
// mDa higher and rounded to 0.1 mDa, the intensities rounded to 0.1 after a
// deviation of 2 % peak by peak, once each way. The first way raises M+1
// and lowers M+2, as more carbon and less oxygen would: towards
// C24H24ClN7OS, the nearest rival by pattern.
TEST_F(GlibenclamideRanges, GlibenclamideIsListedAndFirstOnceItsPeaksAreGiven) {
  const FormulaFinder& finder = finder_;
  FinderQuery query = ProtonatedAt(494.1512);
  const FinderResult byPpm = Found(finder, query);
  const std::vector<std::string> listed = Formulas(finder, byPpm);
  ASSERT_TRUE(Lists(listed, "C23H28ClN3O5S"));
  EXPECT_NE(listed.front(), "C23H28ClN3O5S");

  const std::vector<spectra::MeasuredPeak> measurements[] = {
      {{494.1512, 100.0}, {495.1542, 27.8}, {496.1491, 40.3}, {497.1516, 10.7}, {498.1495, 3.1}},
      {{494.1512, 100.0}, {495.1542, 26.7}, {496.1491, 41.9}, {497.1516, 10.3}, {498.1495, 3.2}},
  };
  for (const std::vector<spectra::MeasuredPeak>& peaks : measurements) {
    SCOPED_TRACE(peaks[1].intensity);
    query.peaks = peaks;
    const FinderResult byScore = Found(finder, query);
    ASSERT_FALSE(byScore.formulas.empty());
    EXPECT_EQ(Formulas(finder, byScore).front(), "C23H28ClN3O5S");
    EXPECT_GT(byScore.formulas.front().score, 0.999);
    EXPECT_EQ(byScore.kept, byPpm.kept);
    for (std::size_t i = 1; i < byScore.formulas.size(); ++i) {
      EXPECT_GE(byScore.formulas[i - 1].score, byScore.formulas[i].score);
    }
  }
}

TEST_F(GlibenclamideRanges, TheRulesKeepWhatTheirPredicatesKeep) {
  const FormulaFinder& finder = finder_;
  FinderQuery query = ProtonatedAt(494.1511);
  std::set<std::string> previous;
  for (RuleSet rules : {RuleSet::kNone, RuleSet::kSenior, RuleSet::kGolden}) {
    SCOPED_TRACE(spectra::RuleSetName(rules));
    query.rules = rules;
    const FinderResult result = Found(finder, query);
    const std::vector<std::string> formulas = Formulas(finder, result);
    EXPECT_EQ(result.kept, static_cast<std::int32_t>(formulas.size()));
    EXPECT_EQ(result.inWindow, 863);
    // C10H41BrCl3N6O4 lies in the window with a DBE of -8.5.
    EXPECT_EQ(Lists(formulas, "C10H41BrCl3N6O4"), rules == RuleSet::kNone);
    for (const spectra::FoundFormula& formula : result.formulas) {
      spectra::RuleProfile profile;
      ASSERT_TRUE(spectra::ProfileOf(finder.Molecule(result.CountsOf(formula)), profile));
      EXPECT_TRUE(spectra::PassesRules(rules, profile, query.dbe));
    }
    const std::set<std::string> current(formulas.begin(), formulas.end());
    if (!previous.empty()) {
      EXPECT_TRUE(std::includes(previous.begin(), previous.end(), current.begin(), current.end()));
    }
    previous = current;
  }
}

// CH4N6 has a whole DBE of 3, an even electron count and valences SENIOR
// allows, but N/C = 6 is above 4.
TEST(FormulaFinder, GoldenAddsTheRatiosToSenior) {
  const FormulaFinder finder(Ranges("C0-2H0-8N0-8"));
  FinderQuery query;
  query.mz = 100.0497;
  query.tolerance = {2.0, MzTolerance::Unit::kPpm};
  query.rules = RuleSet::kSenior;
  EXPECT_TRUE(Lists(Formulas(finder, Found(finder, query)), "CH4N6"));
  query.rules = RuleSet::kGolden;
  EXPECT_FALSE(Lists(Formulas(finder, Found(finder, query)), "CH4N6"));
}

TEST(FormulaFinder, KeepsOnlyTheDbeRangeAsked) {
  const FormulaFinder finder(Ranges("C0-20H0-40N0-10O0-10"));
  const spectra::Adduct adduct = Protonated();
  FinderQuery query;
  query.mz = 195.0877;
  query.tolerance = {20.0, MzTolerance::Unit::kPpm};
  query.adduct = &adduct;
  query.dbe = {0.0, 5.0};
  const FinderResult result = Found(finder, query);
  EXPECT_FALSE(Lists(Formulas(finder, result), "C8H10N4O2"));
  for (const spectra::FoundFormula& formula : result.formulas) {
    EXPECT_LE(formula.dbe, 5.0);
    EXPECT_EQ(formula.dbe, std::floor(formula.dbe));
  }
}

TEST_F(GlibenclamideRanges, RanksByPpmThenKeepsTheLimit) {
  const FormulaFinder& finder = finder_;
  FinderQuery query = ProtonatedAt(494.1511);
  query.rules = RuleSet::kNone;
  const FinderResult all = Found(finder, query);
  ASSERT_EQ(all.formulas.size(), 863u);
  for (std::size_t i = 1; i < all.formulas.size(); ++i) {
    EXPECT_LE(std::abs(all.formulas[i - 1].errorPpm), std::abs(all.formulas[i].errorPpm));
  }
  query.limit = 5;
  const FinderResult five = Found(finder, query);
  EXPECT_EQ(five.kept, 863);
  ASSERT_EQ(five.formulas.size(), 5u);
  const std::vector<std::string> allFormulas = Formulas(finder, all);
  const std::vector<std::string> fiveFormulas = Formulas(finder, five);
  EXPECT_TRUE(std::equal(fiveFormulas.begin(), fiveFormulas.end(), allFormulas.begin()));
}

TEST(FormulaFinder, FindsANeutralMassWithoutAnAdduct) {
  const FormulaFinder finder(spectra::DefaultElementRanges());
  FinderQuery query;
  query.mz = 18.010565;
  query.tolerance = {1.0, MzTolerance::Unit::kPpm};
  const FinderResult result = Found(finder, query);
  ASSERT_FALSE(result.formulas.empty());
  EXPECT_EQ(Formulas(finder, result).front(), "H2O");
  EXPECT_NEAR(result.formulas.front().mz,
              2 * spectra_test::MassOf("H", 1) + spectra_test::MassOf("O", 16), 1e-12);
}

// Carbon-12 weighs 12 exactly, so that these errors are exact in binary:
// 12 / 1024 off is 976.5625 ppm, 1/16 u off is 62.5 mDa.
TEST(FormulaFinder, TheWindowIncludesItsEdges) {
  const FormulaFinder finder(Ranges("C1-3"));
  struct Case {
    double mz;
    MzTolerance tolerance;
    bool found;
  };
  const Case cases[] = {
      {12.0 + 12.0 / 1024, {976.5625, MzTolerance::Unit::kPpm}, true},
      {12.0 - 12.0 / 1024, {976.5625, MzTolerance::Unit::kPpm}, true},
      {12.0 + 12.0 / 1024, {976.5624, MzTolerance::Unit::kPpm}, false},
      {12.0625, {62.5, MzTolerance::Unit::kMilliDalton}, true},
      {11.9375, {62.5, MzTolerance::Unit::kMilliDalton}, true},
      {12.0625, {62.4999, MzTolerance::Unit::kMilliDalton}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mz);
    FinderQuery query;
    query.mz = c.mz;
    query.tolerance = c.tolerance;
    query.rules = RuleSet::kNone;
    const FinderResult result = Found(finder, query);
    EXPECT_EQ(Lists(Formulas(finder, result), "C"), c.found);
  }
}

TEST(FormulaFinder, RefusesAQueryItCannotSearchWithItsFault) {
  const FormulaFinder finder(spectra::DefaultElementRanges());
  const FormulaFinder fewCarbons(Ranges("C5-10H0-20"));
  spectra::FinderLimits tight;
  tight.maxFormulas = 10;
  const FormulaFinder crowded(spectra::DefaultElementRanges(), tight);
  spectra::FinderLimits hurried;
  hurried.maxSteps = 100;
  const FormulaFinder rushed(spectra::DefaultElementRanges(), hurried);
  const spectra::Adduct protonated = Protonated();
  spectra::Adduct sodiumLost;
  spectra::AdductError adductError;
  ASSERT_TRUE(spectra::ParseAdductNotation("[M-Na]-", sodiumLost.notation, adductError));
  sodiumLost.terms = {Make({{"Na", 1}})};
  const std::vector<spectra::MeasuredPeak> badPeaks = {{std::nan(""), 10.0}};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();

  struct Case {
    const char* name;
    const FormulaFinder* finder;
    double mz;
    MzTolerance tolerance;
    const spectra::Adduct* adduct;
    spectra::DbeRange dbe;
    FinderFault fault;
  };
  const MzTolerance ppm5;
  const spectra::DbeRange anyDbe;
  const Case cases[] = {
      {"NaN", &finder, nan, ppm5, nullptr, anyDbe, FinderFault::kNotFinite},
      {"infinity", &finder, infinity, ppm5, nullptr, anyDbe, FinderFault::kNotFinite},
      {"negative", &finder, -180.0, ppm5, nullptr, anyDbe, FinderFault::kNotPositive},
      {"zero", &finder, 0.0, ppm5, nullptr, anyDbe, FinderFault::kNotPositive},
      {"negative tolerance", &finder, 180.0, {-1.0}, nullptr, anyDbe, FinderFault::kBadTolerance},
      {"NaN tolerance", &finder, 180.0, {nan}, nullptr, anyDbe, FinderFault::kBadTolerance},
      {"DBE range empty", &finder, 180.0, ppm5, nullptr, {5.0, 2.0}, FinderFault::kBadDbe},
      {"5000 ppm of 500", &finder, 500.0, {5000.0}, nullptr, anyDbe, FinderFault::kWindowTooWide},
      {"600 mDa",
       &finder,
       500.0,
       {600.0, MzTolerance::Unit::kMilliDalton},
       nullptr,
       anyDbe,
       FinderFault::kWindowTooWide},
      {"above what C5-10H0-20 reach", &fewCarbons, 1000.0, ppm5, nullptr, anyDbe,
       FinderFault::kBeyondReach},
      {"below C5", &fewCarbons, 30.0, ppm5, nullptr, anyDbe, FinderFault::kBeyondReach},
      {"[M+H]+ at 0.5", &finder, 0.5, ppm5, &protonated, anyDbe, FinderFault::kBeyondReach},
      {"above the mass limit",
       &finder,
       12000.0,
       {0.1},
       nullptr,
       anyDbe,
       FinderFault::kAboveMassLimit},
      {"[M-Na]- without Na", &finder, 300.0, ppm5, &sodiumLost, anyDbe,
       FinderFault::kAdductTakesAway},
      {"more than 10 formulas kept", &crowded, 600.0, ppm5, nullptr, anyDbe,
       FinderFault::kTooManyFormulas},
      {"more than 100 steps", &rushed, 600.0, ppm5, nullptr, anyDbe, FinderFault::kTooMuchWork},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinderQuery query;
    query.mz = c.mz;
    query.tolerance = c.tolerance;
    query.adduct = c.adduct;
    query.dbe = c.dbe;
    FinderResult result;
    result.formulas.resize(3);  // left from an earlier query
    spectra::FinderError error;
    EXPECT_FALSE(c.finder->Find(query, result, error));
    EXPECT_EQ(error.fault, c.fault);
    EXPECT_FALSE(error.message.empty());
    EXPECT_EQ(error.subject, c.fault == FinderFault::kAdductTakesAway ? "Na" : "");
    EXPECT_TRUE(result.formulas.empty());
  }
  FinderQuery query;
  query.mz = 180.0;
  query.peaks = badPeaks;
  FinderResult result;
  spectra::FinderError error;
  EXPECT_FALSE(finder.Find(query, result, error));
  EXPECT_EQ(error.fault, FinderFault::kBadPeaks);
}

spectra::Adduct AdductOf(const char* notation, std::vector<std::pair<const char*, double>> atoms) {
  spectra::Adduct adduct;
  spectra::AdductError error;
  EXPECT_TRUE(spectra::ParseAdductNotation(notation, adduct.notation, error)) << notation;
  for (const auto& [symbol, count] : atoms) {
    adduct.terms.push_back(Make({{symbol, count}}));
  }
  return adduct;
}

// Each query's mass limit lies just above the heaviest M of its window, by
// hand M = (m/z |z| + z e - terms) / multiple at the window's upper end m/z
// / (1 - 5e-6); a finder built with it finds what the default limit finds.
TEST(FormulaFinder, AQuerysMassLimitFindsWhatTheDefaultLimitFinds) {
  using spectra_test::MassOf;
  const double electron = spectra_test::ReferenceElectronMass();
  const spectra::Adduct protonated = Protonated();
  const spectra::Adduct deprotonated = AdductOf("[M-H]-", {{"H", 1}});
  const spectra::Adduct dimer = AdductOf("[2M+H]+", {{"H", 1}});
  const spectra::Adduct doubly = AdductOf("[M+2H]2+", {{"H", 2}});
  struct Case {
    const char* name;
    double mz;
    const spectra::Adduct* adduct;
    double heaviest;  // M at the window's upper end, u
  };
  const double h = MassOf("H", 1);
  const double top = 1.0 / (1.0 - 5e-6);
  const Case cases[] = {
      {"neutral 194.0804", 194.0804, nullptr, 194.0804 * top},
      {"[M+H]+ 195.0877", 195.0877, &protonated, 195.0877 * top + electron - h},
      {"[M-H]- 193.0731", 193.0731, &deprotonated, 193.0731 * top - electron + h},
      {"[2M+H]+ 389.1680", 389.1680, &dimer, (389.1680 * top + electron - h) / 2},
      {"[M+2H]2+ 98.0475", 98.0475, &doubly, (98.0475 * top * 2 + 2 * electron - 2 * h)},
      {"[M+H]+ 494.1512", 494.1512, &protonated, 494.1512 * top + electron - h},
  };
  const FormulaFinder unlimited(Ranges("C0-40H0-80N0-10O0-15S0-3Cl0-3"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinderQuery query;
    query.mz = c.mz;
    query.adduct = c.adduct;
    const double limit = spectra::MassLimitFor(query);
    EXPECT_GE(limit, c.heaviest);
    EXPECT_LE(limit, c.heaviest + 1e-3);
    spectra::FinderLimits limits;
    limits.massLimit = limit;
    const FormulaFinder limited(Ranges("C0-40H0-80N0-10O0-15S0-3Cl0-3"), limits);
    const FinderResult expected = Found(unlimited, query);
    const FinderResult result = Found(limited, query);
    EXPECT_FALSE(expected.formulas.empty());
    EXPECT_EQ(result.inWindow, expected.inWindow);
    EXPECT_EQ(Formulas(limited, result), Formulas(unlimited, expected));
  }
  FinderQuery refused;
  for (double mz : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    refused.mz = mz;
    EXPECT_EQ(spectra::MassLimitFor(refused), 0.0) << mz;
  }
}

TEST(FormulaFinder, ThreadsSharingOneFinderFindWhatOneThreadFinds) {
  const FormulaFinder finder(spectra::DefaultElementRanges());
  const spectra::Adduct adduct = Protonated();
  std::vector<double> masses;
  for (int i = 0; i < 40; ++i) {
    masses.push_back(150.0 + 13.37 * i);
  }
  const auto search = [&](double mz) {
    FinderQuery query;
    query.mz = mz;
    query.adduct = &adduct;
    FinderResult result;
    spectra::FinderError error;
    EXPECT_TRUE(finder.Find(query, result, error)) << error.message;
    return Formulas(finder, result);
  };
  std::vector<std::vector<std::string>> alone;
  for (double mz : masses) {
    alone.push_back(search(mz));
  }
  std::vector<std::vector<std::string>> together(masses.size());
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = t; i < masses.size(); i += 4) {
        together[i] = search(masses[i]);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(together, alone);
}

}  // namespace

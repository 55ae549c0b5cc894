// SPDX-License-Identifier: MIT
// With no rules the finder lists exactly the compositions a brute-force
// enumeration finds: its own loops over the ranges, the masses read from the
// data files, the window checked formula by formula.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "brute_force_formulas.h"
#include "spectra/formula_finder.h"

namespace {

using spectra_test::BruteElement;
using spectra_test::BruteIon;
using spectra_test::BruteTerm;
using spectra_test::BruteWindow;

constexpr int kAny = -1;

struct Case {
  const char* name;
  double mz;
  double tolerance;
  bool ppm;
  const char* ranges;
  std::vector<BruteElement> elements;  // the same ranges, for the brute force
  const char* adduct;                  // nullptr: the m/z is M's own mass
  BruteIon ion;
};

spectra::Composition TermComposition(const BruteTerm& term) {
  spectra::Composition composition;
  for (const auto& [symbol, count] : term.atoms) {
    composition.Add(symbol, 0, count);
  }
  return composition;
}

std::vector<Case> Cases() {
  const BruteIon protonated{1, 1, {{1, {{"H", 1}}}}};
  return {
      {"C10H13NO2 [M+H]+",
       180.1019,
       5.0,
       true,
       "C0-20H0-40N0-5O0-10",
       {{"C", 0, 0, 20}, {"H", 0, 0, 40}, {"N", 0, 0, 5}, {"O", 0, 0, 10}},
       "[M+H]+",
       protonated},
      {"glibenclamide's ranges at 494 [M+H]+",
       494.1511,
       5.0,
       true,
       "C0-40H0-80N0-10O0-15S0-3P0-2Cl0-3Br0-2",
       {{"C", 0, 0, 40},
        {"H", 0, 0, 80},
        {"N", 0, 0, 10},
        {"O", 0, 0, 15},
        {"S", 0, 0, 3},
        {"P", 0, 0, 2},
        {"Cl", 0, 0, 3},
        {"Br", 0, 0, 2}},
       "[M+H]+",
       protonated},
      {"1,000 Da [M+H]+",
       1019.4478,
       5.0,
       true,
       "C0-80H0-120N0-20O0-20S0-4",
       {{"C", 0, 0, 80}, {"H", 0, 0, 120}, {"N", 0, 0, 20}, {"O", 0, 0, 20}, {"S", 0, 0, 4}},
       "[M+H]+",
       protonated},
      {"neutral, CHNOPS without bounds, mDa",
       301.1410,
       2.0,
       false,
       "CHNOPS",
       {{"C", 0, 0, kAny},
        {"H", 0, 0, kAny},
        {"N", 0, 0, kAny},
        {"O", 0, 0, kAny},
        {"P", 0, 0, kAny},
        {"S", 0, 0, kAny}},
       nullptr,
       {}},
      {"[M-H]- with 13C and minima",
       255.0663,
       10.0,
       true,
       "C5-20[13C]0-2H0-40N0-4O2-8",
       {{"C", 0, 5, 20}, {"C", 13, 0, 2}, {"H", 0, 0, 40}, {"N", 0, 0, 4}, {"O", 0, 2, 8}},
       "[M-H]-",
       {1, -1, {{-1, {{"H", 1}}}}}},
      {"[M+2H]2+",
       400.2000,
       3.0,
       true,
       "C0-50H0-100N0-10O0-15",
       {{"C", 0, 0, 50}, {"H", 0, 0, 100}, {"N", 0, 0, 10}, {"O", 0, 0, 15}},
       "[M+2H]2+",
       {1, 2, {{1, {{"H", 2}}}}}},
      {"[2M+Na]+",
       383.1160,
       5.0,
       true,
       "C0-15H0-30O0-10",
       {{"C", 0, 0, 15}, {"H", 0, 0, 30}, {"O", 0, 0, 10}},
       "[2M+Na]+",
       {2, 1, {{1, {{"Na", 1}}}}}},
      {"[M+H-H2O]+ needs O and H",
       163.0754,
       5.0,
       true,
       "C0-15H0-25N0-3O0-5",
       {{"C", 0, 0, 15}, {"H", 0, 0, 25}, {"N", 0, 0, 3}, {"O", 0, 0, 5}},
       "[M+H-H2O]+",
       {1, 1, {{1, {{"H", 1}}}, {-1, {{"H", 2}, {"O", 1}}}}}},
      {"heavy atoms only, mDa",
       386.6493,
       50.0,
       false,
       "Cl0-8Br0-6I0-4Na0-3",
       {{"Cl", 0, 0, 8}, {"Br", 0, 0, 6}, {"I", 0, 0, 4}, {"Na", 0, 0, 3}},
       nullptr,
       {}},
      {"a window of 0.9 u",
       150.0,
       450.0,
       false,
       "C0-12H0-30O0-4D0-2",
       {{"C", 0, 0, 12}, {"H", 0, 0, 30}, {"O", 0, 0, 4}, {"H", 2, 0, 2}},
       nullptr,
       {}},
  };
}

TEST(FinderCompleteness, ListsExactlyTheBruteForceCompositions) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<spectra::ElementRange> ranges;
    spectra::RangesError rangesError;
    ASSERT_TRUE(spectra::ParseElementRanges(c.ranges, ranges, rangesError)) << rangesError.message;
    spectra::Adduct adduct;
    if (c.adduct != nullptr) {
      spectra::AdductError adductError;
      ASSERT_TRUE(spectra::ParseAdductNotation(c.adduct, adduct.notation, adductError));
      for (const BruteTerm& term : c.ion.terms) {
        adduct.terms.push_back(TermComposition(term));
      }
    }
    const spectra::FormulaFinder finder(ranges);
    ASSERT_TRUE(finder.ok()) << finder.error();
    spectra::FinderQuery query;
    query.mz = c.mz;
    query.tolerance = {c.tolerance, c.ppm ? spectra::MzTolerance::Unit::kPpm
                                          : spectra::MzTolerance::Unit::kMilliDalton};
    query.adduct = c.adduct != nullptr ? &adduct : nullptr;
    query.rules = spectra::RuleSet::kNone;
    spectra::FinderResult result;
    spectra::FinderError error;
    ASSERT_TRUE(finder.Find(query, result, error)) << error.message;

    const std::set<std::vector<int>> expected =
        spectra_test::BruteForceFormulas(c.elements, c.ion, BruteWindow{c.mz, c.tolerance, c.ppm});
    std::set<std::vector<int>> found;
    for (const spectra::FoundFormula& formula : result.formulas) {
      const auto counts = result.CountsOf(formula);
      found.emplace(counts.begin(), counts.end());
    }
    EXPECT_GT(expected.size(), 0u);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(result.formulas.size(), expected.size());  // no composition twice
    EXPECT_EQ(result.inWindow, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(result.kept, result.inWindow);
  }
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "spectra/formula_rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "make_composition.h"

namespace {

using spectra::RuleProfile;
using spectra_test::Make;

RuleProfile ProfileOf(const spectra::Composition& composition) {
  RuleProfile profile;
  EXPECT_TRUE(spectra::ProfileOf(composition, profile));
  return profile;
}

struct Case {
  const char* name;
  spectra::Composition composition;
  bool passes;
};

// DBE = 1 + sum n (v - 2) / 2, worked by hand for each.
TEST(DbeRule, KeepsAWholeDbeWithinTheRange) {
  const spectra::DbeRange zeroUp;
  const Case cases[] = {
      {"C8H10N4O2, DBE 6", Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}}), true},
      {"CH4, DBE 0", Make({{"C", 1}, {"H", 4}}), true},
      {"C2H7N, DBE 0", Make({{"C", 2}, {"H", 7}, {"N", 1}}), true},
      {"C2H5, DBE 1/2", Make({{"C", 2}, {"H", 5}}), false},
      {"C2H8, DBE -1", Make({{"C", 2}, {"H", 8}}), false},
      {"C6H5Cl, DBE 4", Make({{"C", 6}, {"H", 5}, {"Cl", 1}}), true},
      {"NaCl: Na has no valence here", Make({{"Na", 1}, {"Cl", 1}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spectra::DbeRule(ProfileOf(c.composition), zeroUp), c.passes);
  }
  const RuleProfile benzene = ProfileOf(Make({{"C", 6}, {"H", 6}}));
  EXPECT_TRUE(spectra::DbeRule(benzene, {4.0, 4.0}));
  EXPECT_FALSE(spectra::DbeRule(benzene, {0.0, 3.0}));
  EXPECT_FALSE(spectra::DbeRule(benzene, {4.5, 10.0}));
  EXPECT_EQ(benzene.Dbe(), 4.0);
  EXPECT_FALSE(ProfileOf(Make({{"Na", 1}, {"Cl", 1}})).Dbe().has_value());
}

// Electrons are the sum of the atomic numbers.
TEST(LewisRule, KeepsAnEvenNumberOfElectrons) {
  const Case cases[] = {
      {"CH4, 10 electrons", Make({{"C", 1}, {"H", 4}}), true},
      {"CH3, 9", Make({{"C", 1}, {"H", 3}}), false},
      {"NO, 15", Make({{"N", 1}, {"O", 1}}), false},
      {"NO2, 23", Make({{"N", 1}, {"O", 2}}), false},
      {"N2O4, 46", Make({{"N", 2}, {"O", 4}}), true},
      {"NaCl, 28", Make({{"Na", 1}, {"Cl", 1}}), true},
      {"C2H5, 17", Make({{"C", 2}, {"H", 5}}), false},
      {"H2O, 10", Make({{"H", 2}, {"O", 1}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spectra::LewisRule(ProfileOf(c.composition)), c.passes);
  }
}

// Sum of valences: even, >= 2 x the highest valence, >= 2 (atoms - 1).
TEST(SeniorRule, KeepsWhatAMolecularGraphCanHave) {
  const Case cases[] = {
      {"CH4: 8, 8, 8", Make({{"C", 1}, {"H", 4}}), true},
      {"C: 4 < 2 x 4", Make({{"C", 1}}), false},
      {"C2: 8, 8, 2", Make({{"C", 2}}), true},
      {"H2: 2, 2, 2", Make({{"H", 2}}), true},
      {"H: 1 is odd", Make({{"H", 1}}), false},
      {"CH2: 6 < 8", Make({{"C", 1}, {"H", 2}}), false},
      {"C2H4: 12, 8, 10", Make({{"C", 2}, {"H", 4}}), true},
      {"C2H8: 16 < 2 x 9", Make({{"C", 2}, {"H", 8}}), false},
      {"H2O: 4, 4, 4", Make({{"H", 2}, {"O", 1}}), true},
      {"SiF4: 8, 8, 8", Make({{"Si", 1}, {"F", 4}}), true},
      {"NaCl: no valence for Na", Make({{"Na", 1}, {"Cl", 1}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spectra::SeniorRule(ProfileOf(c.composition)), c.passes);
  }
}

TEST(HydrogenToCarbonRule, KeepsHOverCFromATenthToSix) {
  spectra::Composition labelled = Make({{"C", 1}, {"H", 12}});
  labelled.Add("C", 13, 1);  // with the 13C, H/C is 6
  spectra::Composition deuterated = Make({{"C", 10}});
  deuterated.Add("H", 2, 1);  // D counts as H: H/C 0.1
  const Case cases[] = {
      {"C10H: 0.1", Make({{"C", 10}, {"H", 1}}), true},
      {"C11H: below 0.1", Make({{"C", 11}, {"H", 1}}), false},
      {"CH6: 6", Make({{"C", 1}, {"H", 6}}), true},
      {"CH7: above 6", Make({{"C", 1}, {"H", 7}}), false},
      {"C10: 0", Make({{"C", 10}, {"O", 2}}), false},
      {"H2O: no carbon", Make({{"H", 2}, {"O", 1}}), true},
      {"C[13C]H12", labelled, true},
      {"C10D", deuterated, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spectra::HydrogenToCarbonRule(ProfileOf(c.composition)), c.passes);
  }
}

TEST(HeteroatomsToCarbonRule, KeepsEachRatioWithinItsLimit) {
  const Case cases[] = {
      {"CN4", Make({{"C", 1}, {"N", 4}}), true},
      {"CN5", Make({{"C", 1}, {"N", 5}}), false},
      {"CO3", Make({{"C", 1}, {"O", 3}}), true},
      {"CO4", Make({{"C", 1}, {"O", 4}}), false},
      {"CP2", Make({{"C", 1}, {"P", 2}}), true},
      {"CP3", Make({{"C", 1}, {"P", 3}}), false},
      {"CS3", Make({{"C", 1}, {"S", 3}}), true},
      {"CS4", Make({{"C", 1}, {"S", 4}}), false},
      {"CF6", Make({{"C", 1}, {"F", 6}}), true},
      {"CF7", Make({{"C", 1}, {"F", 7}}), false},
      {"CCl2", Make({{"C", 1}, {"Cl", 2}}), true},
      {"CCl3", Make({{"C", 1}, {"Cl", 3}}), false},
      {"CBr2", Make({{"C", 1}, {"Br", 2}}), true},
      {"CBr3", Make({{"C", 1}, {"Br", 3}}), false},
      {"CSi", Make({{"C", 1}, {"Si", 1}}), true},
      {"CSi2", Make({{"C", 1}, {"Si", 2}}), false},
      {"C2N8O6", Make({{"C", 2}, {"N", 8}, {"O", 6}}), true},
      {"N2O5: no carbon", Make({{"N", 2}, {"O", 5}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(spectra::HeteroatomsToCarbonRule(ProfileOf(c.composition)), c.passes);
  }
}

TEST(RuleSets, GoldenHoldsEveryRuleSeniorTheValencesAndDbeNoneNothing) {
  struct SetCase {
    const char* name;
    spectra::Composition composition;
    bool golden;
    bool senior;
  };
  const SetCase cases[] = {
      {"C8H10N4O2 passes all", Make({{"C", 8}, {"H", 10}, {"N", 4}, {"O", 2}}), true, true},
      {"CH4N6: N/C 6 fails the heteroatoms only", Make({{"C", 1}, {"H", 4}, {"N", 6}}), false,
       true},
      {"C30H2: H/C below 0.1 fails", Make({{"C", 30}, {"H", 2}}), false, true},
      {"C2H5 fails the DBE and LEWIS", Make({{"C", 2}, {"H", 5}}), false, false},
  };
  const spectra::DbeRange dbe;
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RuleProfile profile = ProfileOf(c.composition);
    EXPECT_EQ(spectra::PassesRules(spectra::RuleSet::kGolden, profile, dbe), c.golden);
    EXPECT_EQ(spectra::PassesRules(spectra::RuleSet::kSenior, profile, dbe), c.senior);
    EXPECT_TRUE(spectra::PassesRules(spectra::RuleSet::kNone, profile, dbe));
  }
  EXPECT_EQ(spectra::RulesOf(spectra::RuleSet::kGolden).size(), 5u);
  EXPECT_EQ(spectra::RulesOf(spectra::RuleSet::kSenior).size(), 3u);
  EXPECT_TRUE(spectra::RulesOf(spectra::RuleSet::kNone).empty());
  for (spectra::RuleSet set :
       {spectra::RuleSet::kGolden, spectra::RuleSet::kSenior, spectra::RuleSet::kNone}) {
    EXPECT_EQ(spectra::FindRuleSet(spectra::RuleSetName(set)), set);
  }
  EXPECT_FALSE(spectra::FindRuleSet("Golden").has_value());
}

TEST(RuleProfile, RefusesDecimalCountsAndUnknownSymbols) {
  RuleProfile profile;
  EXPECT_FALSE(spectra::ProfileOf(Make({{"C", 1.5}, {"H", 4}}), profile));
  EXPECT_FALSE(spectra::ProfileOf(Make({{"Xx", 1}}), profile));
  EXPECT_TRUE(spectra::ProfileOf(Make({{"Fe", 2}, {"O", 3}}), profile));
  EXPECT_EQ(profile.electrons, 2 * 26 + 3 * 8);
  EXPECT_FALSE(profile.valencesKnown);
}

}  // namespace

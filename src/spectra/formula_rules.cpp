// SPDX-License-Identifier: MIT
#include "spectra/formula_rules.h"

#include <array>
#include <cmath>

#include "chem/nuclides.h"

namespace spectra {
namespace {

// The element counts of a profile, by tally.
constexpr std::array<std::int32_t RuleProfile::*, 10> kTallies = {
    &RuleProfile::carbon,   &RuleProfile::hydrogen,   &RuleProfile::nitrogen,
    &RuleProfile::oxygen,   &RuleProfile::phosphorus, &RuleProfile::sulfur,
    &RuleProfile::fluorine, &RuleProfile::chlorine,   &RuleProfile::bromine,
    &RuleProfile::silicon};

struct Known {
  std::string_view symbol;
  std::int16_t valence;
  std::int16_t tally;
};
constexpr Known kKnown[] = {{"C", 4, 0},  {"H", 1, 1},  {"N", 3, 2},  {"O", 2, 3},
                            {"P", 3, 4},  {"S", 2, 5},  {"F", 1, 6},  {"Cl", 1, 7},
                            {"Br", 1, 8}, {"Si", 4, 9}, {"I", 1, -1}, {"At", 1, -1}};

constexpr FormulaRule kGoldenRules[] = {FormulaRule::kDbe, FormulaRule::kLewis,
                                        FormulaRule::kSenior, FormulaRule::kHydrogenToCarbon,
                                        FormulaRule::kHeteroatoms};
constexpr FormulaRule kSeniorRules[] = {FormulaRule::kDbe, FormulaRule::kLewis,
                                        FormulaRule::kSenior};

}  // namespace

std::optional<double> RuleProfile::Dbe() const {
  if (!valencesKnown || atoms == 0) {
    return std::nullopt;
  }
  // 1 + sum n (v - 2) / 2 = 1 + (sum n v) / 2 - atoms, exact in halves.
  return 1.0 + static_cast<double>(valenceSum) / 2.0 - atoms;
}

AtomRole RoleOf(std::string_view symbol) {
  AtomRole role;
  for (const chem::Nuclide& nuclide : chem::Nuclides()) {
    if (nuclide.symbol == symbol) {
      role.atomicNumber = nuclide.atomicNumber;
      break;
    }
  }
  for (const Known& known : kKnown) {
    if (known.symbol == symbol) {
      role.valence = known.valence;
      role.tally = known.tally;
    }
  }
  return role;
}

void AddAtoms(const AtomRole& role, std::int32_t count, RuleProfile& profile) {
  if (count == 0) {
    return;
  }
  profile.atoms += count;
  profile.electrons += std::int64_t{count} * role.atomicNumber;
  if (role.tally >= 0) {
    profile.*kTallies[static_cast<std::size_t>(role.tally)] += count;
  }
  if (role.valence == 0) {
    profile.valencesKnown = false;
    return;
  }
  profile.valenceSum += std::int64_t{count} * role.valence;
  if (role.valence > profile.highestValence) {
    profile.highestValence = role.valence;
  }
}

bool ProfileOf(const Composition& composition, RuleProfile& profile) {
  profile = RuleProfile{};
  for (const Constituent& constituent : composition.constituents) {
    const AtomRole role = RoleOf(constituent.symbol);
    if (role.atomicNumber == 0 || constituent.count != std::floor(constituent.count) ||
        constituent.count < 0.0 || constituent.count > 1e9) {
      return false;
    }
    AddAtoms(role, static_cast<std::int32_t>(constituent.count), profile);
  }
  return true;
}

bool DbeRule(const RuleProfile& profile, const DbeRange& range) {
  const std::optional<double> dbe = profile.Dbe();
  return dbe && profile.valenceSum % 2 == 0 && *dbe >= range.minimum && *dbe <= range.maximum;
}

bool LewisRule(const RuleProfile& profile) {
  return profile.electrons % 2 == 0;
}

bool SeniorRule(const RuleProfile& profile) {
  const std::int64_t sum = profile.valenceSum;
  return profile.valencesKnown && sum % 2 == 0 && sum >= 2 * profile.highestValence &&
         sum >= 2 * (std::int64_t{profile.atoms} - 1);
}

bool HydrogenToCarbonRule(const RuleProfile& profile) {
  const std::int64_t c = profile.carbon;
  const std::int64_t h = profile.hydrogen;
  return c == 0 || (10 * h >= c && h <= 6 * c);
}

bool HeteroatomsToCarbonRule(const RuleProfile& p) {
  const std::int64_t c = p.carbon;
  return c == 0 ||
         (p.nitrogen <= 4 * c && p.oxygen <= 3 * c && p.phosphorus <= 2 * c && p.sulfur <= 3 * c &&
          p.fluorine <= 6 * c && p.chlorine <= 2 * c && p.bromine <= 2 * c && p.silicon <= c);
}

std::string_view RuleName(FormulaRule rule) {
  switch (rule) {
    case FormulaRule::kDbe:
      return "DBE";
    case FormulaRule::kLewis:
      return "LEWIS";
    case FormulaRule::kSenior:
      return "SENIOR";
    case FormulaRule::kHydrogenToCarbon:
      return "H/C";
    case FormulaRule::kHeteroatoms:
      return "heteroatoms/C";
  }
  return "";
}

bool PassesRule(FormulaRule rule, const RuleProfile& profile, const DbeRange& dbe) {
  switch (rule) {
    case FormulaRule::kDbe:
      return DbeRule(profile, dbe);
    case FormulaRule::kLewis:
      return LewisRule(profile);
    case FormulaRule::kSenior:
      return SeniorRule(profile);
    case FormulaRule::kHydrogenToCarbon:
      return HydrogenToCarbonRule(profile);
    case FormulaRule::kHeteroatoms:
      return HeteroatomsToCarbonRule(profile);
  }
  return false;
}

std::span<const FormulaRule> RulesOf(RuleSet set) {
  switch (set) {
    case RuleSet::kGolden:
      return kGoldenRules;
    case RuleSet::kSenior:
      return kSeniorRules;
    case RuleSet::kNone:
      return {};
  }
  return {};
}

std::string_view RuleSetName(RuleSet set) {
  switch (set) {
    case RuleSet::kGolden:
      return "golden";
    case RuleSet::kSenior:
      return "senior";
    case RuleSet::kNone:
      return "none";
  }
  return "";
}

std::optional<RuleSet> FindRuleSet(std::string_view name) {
  for (RuleSet set : {RuleSet::kGolden, RuleSet::kSenior, RuleSet::kNone}) {
    if (RuleSetName(set) == name) {
      return set;
    }
  }
  return std::nullopt;
}

bool PassesRules(RuleSet set, const RuleProfile& profile, const DbeRange& dbe) {
  for (FormulaRule rule : RulesOf(set)) {
    if (!PassesRule(rule, profile, dbe)) {
      return false;
    }
  }
  return true;
}

}  // namespace spectra

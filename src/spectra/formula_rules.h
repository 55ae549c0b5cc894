// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "spectra/composition.h"

namespace spectra {

// What the rules read of a neutral composition: its atoms by element (an
// element's nuclides with it: D as H, [13C] as C), its electrons, and its
// valences (those of DoubleBondEquivalents: C, Si 4; N, P 3; O, S 2; H and
// the halogens 1).
struct RuleProfile {
  std::int32_t carbon = 0;
  std::int32_t hydrogen = 0;
  std::int32_t nitrogen = 0;
  std::int32_t oxygen = 0;
  std::int32_t phosphorus = 0;
  std::int32_t sulfur = 0;
  std::int32_t fluorine = 0;
  std::int32_t chlorine = 0;
  std::int32_t bromine = 0;
  std::int32_t silicon = 0;
  std::int32_t atoms = 0;
  std::int64_t electrons = 0;   // the sum of the atomic numbers
  std::int64_t valenceSum = 0;  // over the atoms of known valence
  std::int32_t highestValence = 0;
  bool valencesKnown = true;  // false when an atom's element has no valence here

  // 1 + the sum of n (v - 2) / 2; empty when a valence is unknown.
  std::optional<double> Dbe() const;
};

// What the atoms of one element add to a profile: found once per element,
// added per formula.
struct AtomRole {
  std::int16_t atomicNumber = 0;  // 0 when no element has the symbol
  std::int16_t valence = 0;       // 0 when the rules know none
  std::int16_t tally = -1;        // which count of the profile the atoms add to; -1 none
};
AtomRole RoleOf(std::string_view symbol);
void AddAtoms(const AtomRole& role, std::int32_t count, RuleProfile& profile);

// The profile of a composition; false when a constituent is no element or
// its count is not whole.
bool ProfileOf(const Composition& composition, RuleProfile& profile);

// Where the DBE of a kept formula may lie, inclusive.
struct DbeRange {
  double minimum = 0.0;
  double maximum = std::numeric_limits<double>::infinity();
};

// The rules of Kind and Fiehn's "seven golden rules" (BMC Bioinformatics
// 2007, 8:105) that a formula alone decides, each a predicate over the
// neutral molecule's profile. A formula with an element without a valence
// here (a metal, B, Se, ...) fails the DBE and SENIOR rules.

// The DBE a whole number within the range.
bool DbeRule(const RuleProfile& profile, const DbeRange& range);
// LEWIS: every electron paired, so that the neutral has an even number of
// electrons (for the elements with a valence here the same as an even sum of
// valences).
bool LewisRule(const RuleProfile& profile);
// SENIOR's theorem for a molecular graph: the sum of valences is even, at
// least twice the highest valence, and at least twice the atoms less one.
bool SeniorRule(const RuleProfile& profile);
// 0.1 <= H/C <= 6; a formula without carbon passes.
bool HydrogenToCarbonRule(const RuleProfile& profile);
// N/C <= 4, O/C <= 3, P/C <= 2, S/C <= 3, F/C <= 6, Cl/C <= 2, Br/C <= 2 and
// Si/C <= 1 (Kind and Fiehn's extended ranges); a formula without carbon passes.
bool HeteroatomsToCarbonRule(const RuleProfile& profile);

enum class FormulaRule : std::int16_t { kDbe, kLewis, kSenior, kHydrogenToCarbon, kHeteroatoms };

std::string_view RuleName(FormulaRule rule);
bool PassesRule(FormulaRule rule, const RuleProfile& profile, const DbeRange& dbe);

// golden: every rule; senior: the valence rules (LEWIS, SENIOR) and the DBE;
// none: no rule.
enum class RuleSet : std::int16_t { kGolden, kSenior, kNone };

std::span<const FormulaRule> RulesOf(RuleSet set);
std::string_view RuleSetName(RuleSet set);
// The set of a name ("golden", "senior", "none"); empty for another name.
std::optional<RuleSet> FindRuleSet(std::string_view name);
bool PassesRules(RuleSet set, const RuleProfile& profile, const DbeRange& dbe);

}  // namespace spectra

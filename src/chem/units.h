// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

namespace chem {

// What a unit measures. Each kind has a base unit that computations use:
// g, mol, L, mol/L, g/L, and a plain fraction (1 for 100 %).
enum class UnitKind : std::int16_t {
  kMass,
  kAmount,
  kVolume,
  kMolarConcentration,
  kMassConcentration,  // a mass concentration or a density
  kFraction,           // a purity or a yield
};

// A set of kinds, as the place that reads a quantity allows them.
struct UnitKindSet {
  std::int16_t bits = 0;

  constexpr UnitKindSet() = default;
  constexpr UnitKindSet(UnitKind kind) : bits(Bit(kind)) {}  // NOLINT(google-explicit-constructor)
  constexpr bool Has(UnitKind kind) const { return (bits & Bit(kind)) != 0; }
  constexpr bool empty() const { return bits == 0; }
  friend constexpr UnitKindSet operator|(UnitKindSet a, UnitKindSet b) {
    UnitKindSet both;
    both.bits = static_cast<std::int16_t>(a.bits | b.bits);
    return both;
  }
  friend constexpr bool operator==(UnitKindSet, UnitKindSet) = default;

 private:
  static constexpr std::int16_t Bit(UnitKind kind) {
    return static_cast<std::int16_t>(1 << static_cast<int>(kind));
  }
};

inline constexpr UnitKindSet kAnyUnitKind = UnitKindSet(UnitKind::kMass) | UnitKind::kAmount |
                                            UnitKind::kVolume | UnitKind::kMolarConcentration |
                                            UnitKind::kMassConcentration | UnitKind::kFraction;

enum class Unit : std::int16_t {
  kKilogram,
  kGram,
  kMilligram,
  kMicrogram,
  kNanogram,
  kMole,
  kMillimole,
  kMicromole,
  kNanomole,
  kLitre,
  kMillilitre,
  kMicrolitre,
  kMolar,  // mol/L
  kMillimolar,
  kMicromolar,
  kNanomolar,
  kGramPerLitre,
  kMilligramPerMillilitre,
  kGramPerMillilitre,
  kPercent,
};

UnitKind KindOf(Unit unit);
// The factor that takes a value in `unit` to its kind's base unit: 1e-3 for mg.
double BaseFactor(Unit unit);
// The unit as written in results: "mg", "µmol" (U+00B5), "mL", "M", "g/L", "%".
std::string_view UnitText(Unit unit);

// The unit of a spelling: the results' own, "ug" for "µg", the Greek mu
// U+03BC beside the micro sign, "l" beside "L" (SI allows both), "mol/L" for
// "M". False for any other text; case matters ("M" molar, "m" nothing).
bool FindUnit(std::string_view text, Unit& unit);

// The unit that writes `baseValue` (in the kind's base unit) with at least
// one whole digit and the fewest: the largest of its kind in which the value
// is at least 1, the smallest when none is, the base unit for 0. 0.48548 g
// reads 485.48 mg, 6.2422 g stays in g, 1500 g reads 1.5 kg. Concentrations
// by mass always read g/L, fractions %.
Unit SensibleUnit(UnitKind kind, double baseValue);

}  // namespace chem

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "chem/formula.h"
#include "chem/propagation.h"
#include "chem/units.h"
#include "chem/weights.h"

namespace chem {

// A number with its standard uncertainty (0: exact) in a unit.
struct Quantity {
  double value = 0.0;
  float uncertainty = 0.0f;
  Unit unit = Unit::kGram;
};

// The value and uncertainty in the kind's base unit (g, mol, L, mol/L, g/L, 1).
Measured InBaseUnit(const Quantity& quantity);
// A base-unit value written in `unit`.
Quantity InUnit(const Measured& base, Unit unit);
// A base-unit value of `kind` written in SensibleUnit(kind, base.value).
Quantity InSensibleUnit(const Measured& base, UnitKind kind);

enum class QuantityErrorKind : std::int16_t {
  kNone,
  kNoNumber,        // no number where the text starts
  kBadUncertainty,  // "(" without digits and ")", or "±" without a number
  kMissingUnit,
  kUnknownUnit,  // `unitText`
  kWrongKind,    // `unit` is not of a kind in `allowed`
  kNegative,     // a sign before the number
  kNotFinite,    // "inf", "nan", or a number beyond the range of double
  kOutOfRange,   // a number too small for double; a purity not above 0 % or above 100 %
};

struct QuantityError {
  QuantityErrorKind kind = QuantityErrorKind::kNone;
  std::int16_t column = 0;  // 1-based, in characters of the quantity's text; 0 when no place
  std::string unitText;     // kUnknownUnit: the unit as typed
  Unit unit = Unit::kGram;  // kWrongKind: the unit read
  UnitKindSet allowed;      // kWrongKind: the kinds the place accepts
};

struct QuantityReading {
  Quantity quantity;
  QuantityError error;
  bool ok() const { return error.kind == QuantityErrorKind::kNone; }
};

// Reads "250mg", "250 mg", "250.0(2) mg" (the concise uncertainty: 0.2 mg),
// "250.0±0.2 mg", "1.2(1)E-3 mol", "2.5 mmol", "0.1 M", "25 mL", "98 %", with
// blanks around the whole allowed. The decimal separator is '.' or
// `decimalChar` (the locale's). Numbers are read by std::from_chars, never
// by the locale-dependent stdio. A unit outside `allowed` is kWrongKind.
QuantityReading ReadQuantity(std::string_view text, char decimalChar,
                             UnitKindSet allowed = kAnyUnitKind);

// A formula's molar mass in g/mol with its uncertainty, as the molar-mass
// listing sums it (chem/formula_composition.h: SumFormula).
Measured MolarMassOf(const ParsedFormula& formula, const WeightsTable& weights);

inline constexpr Quantity kFullPurity{100.0, 0.0f, Unit::kPercent};

// One substance's portion: its amount of substance, the mass of the pure
// substance, and the mass of the material at its purity (what to weigh).
struct Portion {
  Measured amount;    // mol
  Measured pureMass;  // g
  Measured weighed;   // g: pureMass / purity
};

struct PortionResult {
  Portion portion;
  QuantityError error;  // kWrongKind or kOutOfRange, with column 0
  bool ok() const { return error.kind == QuantityErrorKind::kNone; }
};

// From a mass of the material weighed (its amount is mass x purity / M) or an
// amount of substance (to weigh: amount x M / purity). `purity` is a
// fraction above 0 and at most 100 %. The uncertainties of the molar mass,
// the quantity and the purity combine in quadrature, to first order.
PortionResult PortionOf(const Quantity& given, const Measured& molarMass,
                        const Quantity& purity = kFullPurity);

// The portion that makes `volume` of a solution of `concentration`: a molar
// concentration (amount = c x V) or a mass concentration (pure mass = c x V).
PortionResult SolutionPortion(const Quantity& concentration, const Quantity& volume,
                              const Measured& molarMass, const Quantity& purity = kFullPurity);

}  // namespace chem

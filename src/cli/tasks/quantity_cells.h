// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string_view>

#include "chem/propagation.h"
#include "chem/quantity.h"
#include "cli/records/record.h"

namespace cli {

// A computed number with its uncertainty as people read it, in the concise
// notation of the molar masses (chem::FormatFormulaValue, with '.'):
// "485.48(2)", with its unit after a blank, "485.48(2) mg". That notation
// rounds the decimal digits, half up, as a chemist does by hand: 0.025 mol
// of 249.686 g/mol weigh 6.2422(2) g, where rounding the binary value
// (6.2421499...) would give 6.2421. An exact result is written to 6
// significant digits ("25", "1.26263", "0.333333").
Uncertain UncertainIn(double value, float uncertainty, std::string_view unit);

// The two columns of a quantity: its value with its uncertainty, which
// people read with the unit, and its unit's text for the machine formats.
struct QuantityColumns {
  std::int16_t value = 0;
  std::int16_t unit = 0;
};

// A quantity as its user gave it: in its unit, an exact one by its first 15
// significant digits, which give back the digits typed ("2.5", "0.29").
Uncertain AsGiven(const chem::Quantity& quantity);
void PutGiven(const chem::Quantity& quantity, QuantityColumns columns, Record& record);
// A result in its kind's base unit, written in the sensible unit of its kind.
void PutSensibly(const chem::Measured& base, chem::UnitKind kind, QuantityColumns columns,
                 Record& record);

bool IsFinite(const chem::Measured& measured);

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/tasks/quantity_cells.h"

#include <cmath>

#include "chem/formula_composition.h"
#include "chem/units.h"
#include "text/number_text.h"

namespace cli {
namespace {

constexpr int kGivenDigits = 15;
constexpr int kExactResultDigits = 6;

Uncertain WithUnit(double value, float uncertainty, std::string_view unit, int exactDigits) {
  std::string text = uncertainty > 0.0f
                         ? chem::FormatFormulaValue(value, uncertainty, 0.0f, '.').text
                         : text::Significant(value, exactDigits).str();
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return {value, {uncertainty, true}, std::move(text)};
}

void Put(const chem::Quantity& quantity, QuantityColumns columns, int exactDigits, Record& record) {
  const std::string_view unit = chem::UnitText(quantity.unit);
  record.values[static_cast<std::size_t>(columns.value)] =
      WithUnit(quantity.value, quantity.uncertainty, unit, exactDigits);
  record.values[static_cast<std::size_t>(columns.unit)] = unit;
}

}  // namespace

Uncertain UncertainIn(double value, float uncertainty, std::string_view unit) {
  return WithUnit(value, uncertainty, unit, kExactResultDigits);
}

Uncertain AsGiven(const chem::Quantity& quantity) {
  return WithUnit(quantity.value, quantity.uncertainty, chem::UnitText(quantity.unit),
                  kGivenDigits);
}

void PutGiven(const chem::Quantity& quantity, QuantityColumns columns, Record& record) {
  Put(quantity, columns, kGivenDigits, record);
}

void PutSensibly(const chem::Measured& base, chem::UnitKind kind, QuantityColumns columns,
                 Record& record) {
  Put(chem::InSensibleUnit(base, kind), columns, kExactResultDigits, record);
}

bool IsFinite(const chem::Measured& measured) {
  return std::isfinite(measured.value) && std::isfinite(measured.uncertainty);
}

}  // namespace cli

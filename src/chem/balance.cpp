// SPDX-License-Identifier: MIT
#include "chem/balance.h"

#include <cstddef>

#include "chem/null_space.h"

namespace chem {
namespace {

// One row of the element-and-charge matrix: an element or nuclide, or the charge.
struct MatrixRow {
  const FormulaRow* element = nullptr;  // null for the charge
};

std::int64_t SideSign(const Species& species) {
  return species.side == Side::kReactant ? 1 : -1;
}

bool SameElement(const FormulaRow& a, const FormulaRow& b) {
  return a.symbol == b.symbol && a.massNumber == b.massNumber;
}

EquationError Failed(EquationErrorKind kind, std::vector<std::int16_t> species,
                     const Equation& equation) {
  EquationError error;
  error.kind = kind;
  error.species = std::move(species);
  if (!error.species.empty()) {
    error.column = equation.species[static_cast<std::size_t>(error.species.front())].column;
  }
  return error;
}

// kSpeciesOnBothSides or kSpeciesRepeated for the first text written twice.
bool FindRepeated(const Equation& equation, EquationError& error) {
  const std::vector<Species>& all = equation.species;
  for (std::size_t j = 1; j < all.size(); ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      if (all[i].text != all[j].text) {
        continue;
      }
      error = Failed(all[i].side == all[j].side ? EquationErrorKind::kSpeciesRepeated
                                                : EquationErrorKind::kSpeciesOnBothSides,
                     {static_cast<std::int16_t>(i), static_cast<std::int16_t>(j)}, equation);
      return true;
    }
  }
  return false;
}

// The elements in order of first appearance, then the charge if any species has one.
std::vector<MatrixRow> MatrixRows(const Equation& equation) {
  std::vector<MatrixRow> rows;
  bool charged = false;
  for (const Species& species : equation.species) {
    charged = charged || species.charge != 0;
    for (const FormulaRow& row : species.rows) {
      bool known = false;
      for (const MatrixRow& seen : rows) {
        known = known || SameElement(*seen.element, row);
      }
      if (!known) {
        rows.push_back({&row});
      }
    }
  }
  if (charged) {
    rows.push_back({});
  }
  return rows;
}

// The species' share of the row, signed by its side: scaled counts (the
// millionths of the formula reader) or the charge.
std::int64_t Entry(const MatrixRow& row, const Species& species) {
  if (row.element == nullptr) {
    return SideSign(species) * species.charge;
  }
  for (const FormulaRow& held : species.rows) {
    if (SameElement(held, *row.element)) {
      return SideSign(species) * held.scaledCount;
    }
  }
  return 0;
}

// Each row divided by the gcd of its entries, which changes no solution.
IntegerMatrix ElementMatrix(const Equation& equation, const std::vector<MatrixRow>& rows) {
  IntegerMatrix matrix;
  matrix.rows = static_cast<std::int32_t>(rows.size());
  matrix.columns = static_cast<std::int32_t>(equation.species.size());
  matrix.entries.resize(rows.size() * equation.species.size());
  for (std::int32_t i = 0; i < matrix.rows; ++i) {
    const std::span<std::int64_t> row(&matrix.at(i, 0), equation.species.size());
    for (std::int32_t j = 0; j < matrix.columns; ++j) {
      row[static_cast<std::size_t>(j)] =
          Entry(rows[static_cast<std::size_t>(i)], equation.species[static_cast<std::size_t>(j)]);
    }
    const std::int64_t divisor = GcdOf(row);
    for (std::int64_t& entry : row) {
      entry /= divisor;
    }
  }
  return matrix;
}

// A row whose non-zero entries all have one sign forces its species to 0.
bool FindOneSided(const Equation& equation, const std::vector<MatrixRow>& rows,
                  const IntegerMatrix& matrix, EquationError& error) {
  for (std::int32_t i = 0; i < matrix.rows; ++i) {
    bool positive = false;
    bool negative = false;
    std::vector<std::int16_t> holders;
    for (std::int32_t j = 0; j < matrix.columns; ++j) {
      const std::int64_t entry = matrix.at(i, j);
      positive = positive || entry > 0;
      negative = negative || entry < 0;
      if (entry != 0) {
        holders.push_back(static_cast<std::int16_t>(j));
      }
    }
    if (positive && negative) {
      continue;
    }
    const FormulaRow* element = rows[static_cast<std::size_t>(i)].element;
    error = Failed(element != nullptr ? EquationErrorKind::kElementOnOneSide
                                      : EquationErrorKind::kChargeOnOneSide,
                   std::move(holders), equation);
    if (element != nullptr) {
      error.element = element->name();
    }
    return true;
  }
  return false;
}

// The species that are 0 in every vector of the basis.
std::vector<std::int16_t> ForcedToZero(const NullSpace& space, std::int32_t columns) {
  std::vector<std::int16_t> zero;
  for (std::int32_t j = 0; j < columns; ++j) {
    bool allZero = true;
    for (const std::vector<std::int64_t>& vector : space.basis) {
      allZero = allZero && vector[static_cast<std::size_t>(j)] == 0;
    }
    if (allZero) {
      zero.push_back(static_cast<std::int16_t>(j));
    }
  }
  return zero;
}

// The one balance taken the way with fewer negative entries (the first
// species positive on a tie); the species left negative.
std::vector<std::int16_t> Oriented(std::vector<std::int64_t>& vector) {
  std::size_t negatives = 0;
  for (std::int64_t entry : vector) {
    negatives += entry < 0 ? 1 : 0;
  }
  const std::size_t positives = vector.size() - negatives;
  if (negatives > positives || (negatives == positives && vector.front() < 0)) {
    for (std::int64_t& entry : vector) {
      entry = -entry;
    }
  }
  std::vector<std::int16_t> negative;
  for (std::size_t j = 0; j < vector.size(); ++j) {
    if (vector[j] < 0) {
      negative.push_back(static_cast<std::int16_t>(j));
    }
  }
  return negative;
}

EquationError FromNullSpace(const Equation& equation, NullSpace& space,
                            std::vector<std::int64_t>& coefficients) {
  const auto columns = static_cast<std::int32_t>(equation.species.size());
  if (space.overflow) {
    return Failed(EquationErrorKind::kOverflow, {}, equation);
  }
  if (space.basis.empty()) {
    return Failed(EquationErrorKind::kCannotBalance, {}, equation);
  }
  std::vector<std::int16_t> zero = ForcedToZero(space, columns);
  if (!zero.empty()) {
    return Failed(EquationErrorKind::kCannotBalance, std::move(zero), equation);
  }
  if (space.basis.size() > 1) {
    EquationError error = Failed(EquationErrorKind::kSeveralBalances, {}, equation);
    error.balances = static_cast<std::int32_t>(space.basis.size());
    return error;
  }
  std::vector<std::int16_t> negative = Oriented(space.basis.front());
  if (!negative.empty()) {
    return Failed(EquationErrorKind::kNeedsOtherSide, std::move(negative), equation);
  }
  coefficients = std::move(space.basis.front());
  return {};
}

}  // namespace

EquationError Balance(const Equation& equation, std::vector<std::int64_t>& coefficients) {
  coefficients.clear();
  EquationError error;
  if (FindRepeated(equation, error)) {
    return error;
  }
  const std::vector<MatrixRow> rows = MatrixRows(equation);
  IntegerMatrix matrix = ElementMatrix(equation, rows);
  if (FindOneSided(equation, rows, matrix, error)) {
    return error;
  }
  NullSpace space = IntegerNullSpace(matrix);
  return FromNullSpace(equation, space, coefficients);
}

BalanceResult BalanceEquation(std::string_view text) {
  BalanceResult result;
  EquationReading reading = ReadEquation(text);
  result.equation = std::move(reading.equation);
  result.error = reading.ok() ? Balance(result.equation, result.coefficients) : reading.error;
  return result;
}

std::string BalancedText(const Equation& equation, std::span<const std::int64_t> coefficients) {
  std::string text;
  for (std::size_t i = 0; i < equation.species.size(); ++i) {
    const Species& species = equation.species[i];
    if (i > 0) {
      const bool sideChanges = equation.species[i - 1].side != species.side;
      text += sideChanges ? " " + equation.arrow + " " : " + ";
    }
    if (i < coefficients.size() && coefficients[i] != 1) {
      text += std::to_string(coefficients[i]) + " ";
    }
    text += species.text;
  }
  return text;
}

}  // namespace chem

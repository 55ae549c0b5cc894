// SPDX-License-Identifier: MIT
#include "chem/balance.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "chem/null_space.h"

namespace chem {
namespace {

// An element or nuclide as one number: its key's three characters and its mass number.
std::uint64_t ElementKey(const FormulaRow& row) {
  std::uint64_t key = static_cast<std::uint16_t>(row.massNumber);
  for (char c : row.symbol) {
    key = key << 8 | static_cast<unsigned char>(c);
  }
  return key;
}

std::int64_t SideSign(const Species& species) {
  return species.side == Side::kReactant ? 1 : -1;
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

// The element-and-charge matrix: a row per element or nuclide in order of
// first appearance, then the charge if any species has one; a column per
// species, its entries signed by side (the counts, in the formula reader's
// millionths where one is not whole, or the charge), each row divided by the
// gcd of its entries, which changes no solution.
struct ElementMatrix {
  IntegerMatrix matrix;
  std::vector<const FormulaRow*> elements;  // the first row of each element; null for the charge
};

std::int32_t RowOf(ElementMatrix& built, std::vector<std::uint64_t>& keys, const FormulaRow& row) {
  const std::uint64_t key = ElementKey(row);
  for (std::size_t e = 0; e < keys.size(); ++e) {
    if (keys[e] == key) {
      return static_cast<std::int32_t>(e);
    }
  }
  keys.push_back(key);
  built.elements.push_back(&row);
  built.matrix.entries.resize(built.matrix.entries.size() +
                              static_cast<std::size_t>(built.matrix.columns));
  return built.matrix.rows++;
}

void DivideRowsByTheirGcd(IntegerMatrix& matrix) {
  for (std::int32_t i = 0; i < matrix.rows; ++i) {
    const std::span<std::int64_t> row(&matrix.at(i, 0), static_cast<std::size_t>(matrix.columns));
    const std::int64_t divisor = GcdOf(row);
    if (divisor <= 1) {
      continue;
    }
    for (std::int64_t& entry : row) {
      entry /= divisor;
    }
  }
}

bool AllCountsWhole(const Equation& equation) {
  for (const Species& species : equation.species) {
    for (const FormulaRow& row : species.rows) {
      if (!row.wholeCount()) {
        return false;
      }
    }
  }
  return true;
}

ElementMatrix MatrixOf(const Equation& equation) {
  ElementMatrix built;
  built.matrix.columns = static_cast<std::int32_t>(equation.species.size());
  std::vector<std::uint64_t> keys;
  const std::int64_t scale = AllCountsWhole(equation) ? kCountScale : 1;
  bool charged = false;
  for (std::int32_t j = 0; j < built.matrix.columns; ++j) {
    const Species& species = equation.species[static_cast<std::size_t>(j)];
    charged = charged || species.charge != 0;
    for (const FormulaRow& row : species.rows) {
      built.matrix.at(RowOf(built, keys, row), j) = SideSign(species) * (row.scaledCount / scale);
    }
  }
  if (charged) {
    built.elements.push_back(nullptr);
    built.matrix.entries.resize(built.matrix.entries.size() +
                                static_cast<std::size_t>(built.matrix.columns));
    const std::int32_t row = built.matrix.rows++;
    for (std::int32_t j = 0; j < built.matrix.columns; ++j) {
      const Species& species = equation.species[static_cast<std::size_t>(j)];
      built.matrix.at(row, j) = SideSign(species) * species.charge;
    }
  }
  DivideRowsByTheirGcd(built.matrix);
  return built;
}

// A row whose non-zero entries all have one sign forces its species to 0.
bool FindOneSided(const Equation& equation, const ElementMatrix& built, EquationError& error) {
  const IntegerMatrix& matrix = built.matrix;
  for (std::int32_t i = 0; i < matrix.rows; ++i) {
    bool positive = false;
    bool negative = false;
    for (std::int32_t j = 0; j < matrix.columns; ++j) {
      positive = positive || matrix.at(i, j) > 0;
      negative = negative || matrix.at(i, j) < 0;
    }
    if (positive && negative) {
      continue;
    }
    std::vector<std::int16_t> holders;
    for (std::int32_t j = 0; j < matrix.columns; ++j) {
      if (matrix.at(i, j) != 0) {
        holders.push_back(static_cast<std::int16_t>(j));
      }
    }
    const FormulaRow* element = built.elements[static_cast<std::size_t>(i)];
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
  ElementMatrix built = MatrixOf(equation);
  if (FindOneSided(equation, built, error)) {
    return error;
  }
  NullSpace space = IntegerNullSpace(built.matrix);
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

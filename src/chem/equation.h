// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chem/formula.h"

namespace chem {

enum class Side : std::int16_t { kReactant, kProduct };

// One species of an equation as the user wrote it, the leading coefficient
// taken off.
struct Species {
  std::string text;         // "KMnO4", "Fe^2+", "e-": the formula without blanks around it
  std::int16_t column = 0;  // 1-based, in characters: where `text` starts in the equation
  Side side = Side::kReactant;
  std::vector<FormulaRow> rows;  // elements and nuclides with their exact counts; none for e-
  std::int32_t charge = 0;       // -1 for the electron

  // Added to a column of the species' text for the column in the equation.
  std::int16_t columnOffset() const { return static_cast<std::int16_t>(column - 1); }
};

struct Equation {
  std::vector<Species> species;  // the reactants, then the products, each side as written
  std::string arrow;             // "->", "→", "=" or "⇌", as written
};

enum class EquationErrorKind : std::int16_t {
  kNone,
  kTooLong,  // more than kMaxFormulaBytes bytes
  kNoArrow,
  kSeveralArrows,       // `column`: the second arrow
  kEmptySide,           // `column`: where the side starts (1, or just after the arrow)
  kEmptySpecies,        // `column`: the "+" with nothing before or after it
  kFormula,             // `formula` and `species`, see below
  kSpeciesOnBothSides,  // `species`: the two places
  kSpeciesRepeated,     // `species`: two places on one side
  kElementOnOneSide,    // `element`, `species`: every species that holds it
  kChargeOnOneSide,     // `species`: the charged species, all on one side of the balance
  kCannotBalance,       // `species`: those no balance can include; none when only 0 balances
  kSeveralBalances,     // `balances` independent ones: a species must be added or removed
  kNeedsOtherSide,      // `species`: those whose coefficient would be negative
  kOverflow,            // an intermediate beyond 64 bits: no balance found, none made up
};

struct EquationError {
  EquationErrorKind kind = EquationErrorKind::kNone;
  std::int16_t column = 0;            // 1-based in the equation; for kFormula the species'
  std::vector<std::int16_t> species;  // indexes into Equation::species
  // kFormula: the formula reader's error, whole, with columns in the species'
  // text; add `columnOffset` for columns in the equation.
  FormulaError formula;
  std::int16_t columnOffset = 0;
  std::string element;        // kElementOnOneSide: "Al", "[13C]", "D"
  std::int32_t balances = 0;  // kSeveralBalances: the dimension of the null space
};

struct EquationReading {
  // After an error, the species read before it; after kFormula the species
  // that failed last, without rows.
  Equation equation;
  EquationError error;
  bool ok() const { return error.kind == EquationErrorKind::kNone; }
};

// Reads an equation: two sides joined by "->", "→", "=" or "⇌", each side
// species joined by a "+" with a blank on each side (so "Fe^2+ + H^+" keeps
// its charges), each species a formula the formula reader reads, or "e-"
// ("e^-", "e⁻") for the electron. A leading whole number is the user's
// coefficient and is taken off ("2 H2O", "2H2O"): in an equation, write
// plaster of Paris as (CaSO4)2·H2O. Keeps its buffers between readings.
class EquationReader {
 public:
  // The result stays valid until the next call.
  const EquationReading& Read(std::string_view text);

 private:
  bool ReadSide(std::string_view text, std::size_t start, std::size_t end, Side side);
  bool ReadSpecies(std::string_view text, std::size_t start, std::size_t end, Side side);
  bool Fail(EquationErrorKind kind, std::int16_t column);
  Species TakeSpare();

  FormulaParser parser_;
  EquationReading reading_;
  std::vector<Species> spare_;  // the last reading's species, their buffers kept
};

EquationReading ReadEquation(std::string_view text);

}  // namespace chem

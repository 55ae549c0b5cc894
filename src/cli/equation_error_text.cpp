// SPDX-License-Identifier: MIT
#include "cli/equation_error_text.h"

#include "chem/formula.h"
#include "cli/formula_error_text.h"
#include "text/escaped.h"

namespace cli {
namespace {

std::string At(std::int16_t column) {
  return " at column " + std::to_string(column);
}

std::string SpeciesText(const chem::Equation& equation, std::int16_t index) {
  return text::Escaped(equation.species[static_cast<std::size_t>(index)].text);
}

// "MnO4^-, Fe^2+ and H^+".
std::string SpeciesList(const chem::Equation& equation, const std::vector<std::int16_t>& species) {
  std::string list;
  for (std::size_t i = 0; i < species.size(); ++i) {
    list += i == 0 ? "" : i + 1 == species.size() ? " and " : ", ";
    list += SpeciesText(equation, species[i]);
  }
  return list;
}

// "Al2O3 (column 9)" and "Al (columns 1 and 12)" name a species written twice.
std::string Twice(const chem::EquationError& error, const chem::Equation& equation) {
  const auto column = [&](std::size_t i) {
    return std::to_string(equation.species[static_cast<std::size_t>(error.species[i])].column);
  };
  return SpeciesText(equation, error.species.front()) + " (columns " + column(0) + " and " +
         column(1) + ")";
}

// The reactants or the products: the side of the species named first.
std::string SideOf(const chem::EquationError& error, const chem::Equation& equation) {
  const chem::Side side = equation.species[static_cast<std::size_t>(error.species.front())].side;
  return side == chem::Side::kReactant ? "the reactants" : "the products";
}

std::string OneSided(const chem::EquationError& error, const chem::Equation& equation) {
  const std::string holders = SpeciesList(equation, error.species);
  if (error.kind == chem::EquationErrorKind::kElementOnOneSide) {
    return "only " + SideOf(error, equation) + " hold " + text::Escaped(error.element) + " (" +
           holders + "): no balance conserves it";
  }
  return "only " + SideOf(error, equation) + " are charged (" + holders +
         "): no balance conserves the charge";
}

std::string Unbalanced(const chem::EquationError& error, const chem::Equation& equation) {
  if (error.species.empty()) {
    return "cannot be balanced: only coefficients of 0 conserve every element and the charge";
  }
  const bool one = error.species.size() == 1;
  return "cannot be balanced: " + SpeciesList(equation, error.species) +
         (one ? " takes" : " take") + " part in no balance";
}

}  // namespace

std::string EquationErrorText(const chem::EquationError& error, const chem::Equation& equation) {
  using Kind = chem::EquationErrorKind;
  switch (error.kind) {
    case Kind::kTooLong:
      return "equation longer than " + std::to_string(chem::kMaxFormulaBytes) + " bytes";
    case Kind::kNoArrow:
      return "no arrow between the sides: write ->, \u2192, = or \u21cc";
    case Kind::kSeveralArrows:
      return "a second arrow" + At(error.column) + ": an equation has two sides";
    case Kind::kEmptySide:
      return (error.column == 1 ? "no species before the arrow" : "no species after the arrow") +
             At(error.column);
    case Kind::kEmptySpecies:
      return "no species beside the \"+\"" + At(error.column);
    case Kind::kFormula:
      return FormulaErrorText(error.formula.Shifted(error.columnOffset));
    case Kind::kSpeciesOnBothSides:
      return Twice(error, equation) +
             " is on both sides: take it off the side where it is neither consumed nor made";
    case Kind::kSpeciesRepeated:
      return Twice(error, equation) + " is written twice on one side: write it once";
    case Kind::kElementOnOneSide:
    case Kind::kChargeOnOneSide:
      return OneSided(error, equation);
    case Kind::kCannotBalance:
      return Unbalanced(error, equation);
    case Kind::kSeveralBalances:
      return "has " + std::to_string(error.balances) +
             " independent balances: add or remove a species so that one is left";
    case Kind::kNeedsOtherSide:
      return SpeciesList(equation, error.species) +
             (error.species.size() == 1 ? " belongs" : " belong") +
             " on the other side: the only balance gives it a negative coefficient";
    case Kind::kOverflow:
      return "overflow: the balance needs numbers beyond 64 bits, and none is given";
    case Kind::kNone:
      break;
  }
  return {};
}

}  // namespace cli

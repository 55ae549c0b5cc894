// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chem/equation.h"

namespace chem {

// The smallest whole coefficients that conserve every element (each nuclide
// apart: [13C] is not C) and the charge: the integer null space of the
// element-and-charge matrix (chem/null_space.h), exact, with no floating
// point. Writes one coefficient per species, each above 0 and with gcd 1,
// and returns kNone; otherwise returns why, in this order of checks:
//  - kSpeciesOnBothSides, kSpeciesRepeated: a species written twice (by its
//    text). On both sides its own coefficients are not fixed by the balance,
//    only their difference, so it is refused rather than cancelled: take it
//    off the side where it is not consumed or made;
//  - kElementOnOneSide, kChargeOnOneSide: what only one side holds;
//  - kOverflow;
//  - kCannotBalance: no balance includes the species named (or, with none named,
//    only all zeros balance);
//  - kSeveralBalances: the null space has `balances` dimensions;
//  - kNeedsOtherSide: the one balance gives the species named a negative
//    coefficient (the balance taken the way that has fewer of them).
// `coefficients` is emptied on failure.
EquationError Balance(const Equation& equation, std::vector<std::int64_t>& coefficients);

struct BalanceResult {
  Equation equation;  // as EquationReader::Read gives it
  std::vector<std::int64_t> coefficients;
  EquationError error;
  bool ok() const { return error.kind == EquationErrorKind::kNone; }
};

// Reads and balances, by the reader and Balance above.
BalanceResult BalanceEquation(std::string_view text);

// The equation as chemists write it: "2 KMnO4 + 16 HCl -> 2 KCl + 2 MnCl2 +
// 8 H2O + 5 Cl2", each species as the user wrote it, a coefficient of 1 left
// out, the user's own arrow between single blanks (an equilibrium's "⇌"
// stays one).
std::string BalancedText(const Equation& equation, std::span<const std::int64_t> coefficients);

}  // namespace chem

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace chem {

// A matrix of whole numbers, row after row.
struct IntegerMatrix {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<std::int64_t> entries;  // rows x columns

  std::int64_t& at(std::int32_t row, std::int32_t column) {
    return entries[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                   static_cast<std::size_t>(column)];
  }
  std::int64_t at(std::int32_t row, std::int32_t column) const {
    return entries[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                   static_cast<std::size_t>(column)];
  }
};

struct NullSpace {
  // One vector per free column, in column order: each is whole, with gcd 1
  // and its free column's entry positive, and together they span the
  // rational null space. Empty when only 0 solves A x = 0.
  std::vector<std::vector<std::int64_t>> basis;
  bool overflow = false;  // an intermediate left the range of int64_t: no basis
};

// The null space of `matrix` by fraction-free Gauss-Jordan elimination
// (Bareiss): every entry stays a minor of the matrix, each division is exact,
// so the arithmetic is that of the rationals without a fraction or a
// rounding. Products are formed in 128 bits and every quotient, and every
// entry of the basis, is checked against the range of int64_t (its most
// negative value excluded); past it the result reports overflow and no
// basis, never a wrong one. `matrix` is the elimination's workspace.
NullSpace IntegerNullSpace(IntegerMatrix& matrix);

// The greatest common divisor of the entries' magnitudes; 0 for none or all 0.
std::int64_t GcdOf(std::span<const std::int64_t> values);

}  // namespace chem

// SPDX-License-Identifier: MIT
#include "chem/null_space.h"

#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>

namespace chem {
namespace {

__extension__ typedef __int128 Wide;

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::min();  // out of range here

bool InRange(Wide value) {
  return value <= kLargest && value >= -kLargest;
}

// Defined for the most negative value too: 2^63.
std::uint64_t Magnitude(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  return value < 0 ? ~bits + 1 : bits;
}

bool AllInRange(const IntegerMatrix& matrix) {
  for (std::int64_t entry : matrix.entries) {
    if (!InRange(entry)) {
      return false;
    }
  }
  return true;
}

void SwapRows(IntegerMatrix& matrix, std::int32_t a, std::int32_t b) {
  for (std::int32_t j = 0; j < matrix.columns; ++j) {
    std::swap(matrix.at(a, j), matrix.at(b, j));
  }
}

// The first row from `from` on with a non-zero entry in `column`; -1 for none.
std::int32_t PivotRow(const IntegerMatrix& matrix, std::int32_t from, std::int32_t column) {
  for (std::int32_t i = from; i < matrix.rows; ++i) {
    if (matrix.at(i, column) != 0) {
      return i;
    }
  }
  return -1;
}

// (pivot x entry - factor x pivotRowEntry) / previous, exact; false when it
// leaves the range. In 64 bits when the products fit, else in 128.
bool Step(std::int64_t pivot, std::int64_t entry, std::int64_t factor, std::int64_t pivotRowEntry,
          std::int64_t previous, std::int64_t& out) {
  std::int64_t scaled = 0;
  std::int64_t taken = 0;
  std::int64_t difference = 0;
  if (!__builtin_mul_overflow(pivot, entry, &scaled) &&
      !__builtin_mul_overflow(factor, pivotRowEntry, &taken) &&
      !__builtin_sub_overflow(scaled, taken, &difference) && difference != kMost) {
    out = previous == 1 ? difference : difference / previous;
    return true;
  }
  const Wide quotient =
      (static_cast<Wide>(pivot) * entry - static_cast<Wide>(factor) * pivotRowEntry) / previous;
  out = static_cast<std::int64_t>(quotient);
  return InRange(quotient);
}

// One step of the elimination at (row, column): every other row i becomes
// (pivot x row i - its entry in `column` x the pivot row) / previous pivot,
// an exact division. False when a quotient leaves the range.
bool Eliminate(IntegerMatrix& matrix, std::int32_t row, std::int32_t column,
               std::int64_t previous) {
  const std::int64_t pivot = matrix.at(row, column);
  for (std::int32_t i = 0; i < matrix.rows; ++i) {
    if (i == row) {
      continue;
    }
    const std::int64_t factor = matrix.at(i, column);
    for (std::int32_t j = 0; j < matrix.columns; ++j) {
      if (!Step(pivot, matrix.at(i, j), factor, matrix.at(row, j), previous, matrix.at(i, j))) {
        return false;
      }
    }
  }
  return true;
}

// The vector of free column `free`: the common pivot `pivot` there, minus the
// column's entries at the pivot columns, divided by their gcd and signed so
// that the free entry is positive.
std::vector<std::int64_t> BasisVector(const IntegerMatrix& matrix,
                                      const std::vector<std::int32_t>& pivotColumns,
                                      std::int32_t free, std::int64_t pivot) {
  std::vector<std::int64_t> vector(static_cast<std::size_t>(matrix.columns), 0);
  vector[static_cast<std::size_t>(free)] = pivot;
  for (std::size_t i = 0; i < pivotColumns.size(); ++i) {
    vector[static_cast<std::size_t>(pivotColumns[i])] =
        -matrix.at(static_cast<std::int32_t>(i), free);
  }
  const std::int64_t divisor = GcdOf(vector) * (pivot < 0 ? -1 : 1);
  for (std::int64_t& entry : vector) {
    entry /= divisor;
  }
  return vector;
}

}  // namespace

std::int64_t GcdOf(std::span<const std::int64_t> values) {
  std::uint64_t divisor = 0;
  for (std::int64_t value : values) {
    divisor = std::gcd(divisor, Magnitude(value));
  }
  return static_cast<std::int64_t>(divisor);
}

NullSpace IntegerNullSpace(IntegerMatrix& matrix) {
  NullSpace result;
  if (!AllInRange(matrix)) {
    result.overflow = true;
    return result;
  }
  std::vector<std::int32_t> pivotColumns;
  std::vector<bool> isPivot(static_cast<std::size_t>(matrix.columns), false);
  std::int64_t previous = 1;
  for (std::int32_t column = 0; column < matrix.columns; ++column) {
    const auto row = static_cast<std::int32_t>(pivotColumns.size());
    const std::int32_t pivotRow = row < matrix.rows ? PivotRow(matrix, row, column) : -1;
    if (pivotRow < 0) {
      continue;
    }
    SwapRows(matrix, row, pivotRow);
    if (!Eliminate(matrix, row, column, previous)) {
      result.overflow = true;
      return result;
    }
    previous = matrix.at(row, column);
    pivotColumns.push_back(column);
    isPivot[static_cast<std::size_t>(column)] = true;
  }
  for (std::int32_t column = 0; column < matrix.columns; ++column) {
    if (!isPivot[static_cast<std::size_t>(column)]) {
      result.basis.push_back(BasisVector(matrix, pivotColumns, column, previous));
    }
  }
  return result;
}

}  // namespace chem

// SPDX-License-Identifier: MIT
#include "chem/null_space.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace chem {
namespace {

using Vector = std::vector<std::int64_t>;

IntegerMatrix Matrix(std::int32_t rows, std::int32_t columns, Vector entries) {
  return {rows, columns, std::move(entries)};
}

// Worked by hand: each basis vector is the free column's, whole, gcd 1.
TEST(NullSpaceTest, SmallMatricesByHand) {
  struct Case {
    const char* name;
    IntegerMatrix matrix;
    std::vector<Vector> basis;
  };
  const Case cases[] = {
      // x - 2y + z = 0 solves both rows.
      {"rank 2 of 3", Matrix(2, 3, {1, 2, 3, 4, 5, 6}), {{1, -2, 1}}},
      // 2x + 4y = 0: y free, (-4, 2) divided by 2.
      {"one row", Matrix(1, 2, {2, 4}), {{-2, 1}}},
      {"full rank", Matrix(2, 2, {1, 2, 3, 4}), {}},
      {"zero", Matrix(2, 3, {0, 0, 0, 0, 0, 0}), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      // The first column is zero: free; the second and third pivot.
      {"zero column", Matrix(2, 4, {0, 1, 0, 2, 0, 0, 1, 3}), {{1, 0, 0, 0}, {0, -2, -3, 1}}},
      // A zero pivot met on the way needs a row swap: 2 H2 + O2 -> 2 H2O, with
      // the H row of the hydrogen column zero after the swap.
      {"swap", Matrix(2, 3, {0, 2, -1, 2, 0, -2}), {{2, 1, 2}}},
      // Negative pivots: the free entry is still made positive.
      {"negative", Matrix(1, 2, {-3, 6}), {{2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IntegerMatrix matrix = c.matrix;
    const NullSpace space = IntegerNullSpace(matrix);
    EXPECT_FALSE(space.overflow);
    EXPECT_EQ(space.basis, c.basis);
  }
}

// [[a, 1, 1], [1, a, 1]] with a = 3037000500 has the null vector (-1, -1,
// a + 1) (the cross product of the rows, (1 - a, 1 - a, a^2 - 1), over a -
// 1), small enough; but the elimination's minor a^2 - 1 = 9223372037000249999
// exceeds 2^63 - 1, and what it cannot hold it reports, never a wrong vector.
TEST(NullSpaceTest, AnIntermediateBeyondSixtyFourBitsIsReported) {
  constexpr std::int64_t a = 3037000500;
  IntegerMatrix matrix = Matrix(2, 3, {a, 1, 1, 1, a, 1});
  const NullSpace space = IntegerNullSpace(matrix);
  EXPECT_TRUE(space.overflow);
  EXPECT_TRUE(space.basis.empty());
  // One less and the same minor fits: 3037000499^2 - 1 < 2^63 - 1.
  IntegerMatrix fits = Matrix(2, 3, {a - 1, 1, 1, 1, a - 1, 1});
  const NullSpace fitted = IntegerNullSpace(fits);
  EXPECT_FALSE(fitted.overflow);
  EXPECT_EQ(fitted.basis, (std::vector<Vector>{{-1, -1, a}}));
}

TEST(NullSpaceTest, TheMostNegativeEntryIsRefused) {
  IntegerMatrix matrix = Matrix(1, 2, {std::numeric_limits<std::int64_t>::min(), 1});
  EXPECT_TRUE(IntegerNullSpace(matrix).overflow);
}

TEST(NullSpaceTest, GcdOfMagnitudes) {
  EXPECT_EQ(GcdOf(Vector{-12, 18, 0}), 6);
  EXPECT_EQ(GcdOf(Vector{0, 0}), 0);
  EXPECT_EQ(GcdOf(Vector{}), 0);
  EXPECT_EQ(GcdOf(Vector{std::numeric_limits<std::int64_t>::max(), 7}), 7);
}

}  // namespace
}  // namespace chem

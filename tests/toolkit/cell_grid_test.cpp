// SPDX-License-Identifier: MIT
#include "toolkit/cell_grid.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

// Writes that fall outside a 2 x 3 grid vanish without disturbing the cells inside.
TEST(CellGrid, WritesOutsideAreClipped) {
  CellGrid grid(2, 3);
  grid.Set(-1, 0, Cell{U'x'});
  grid.Set(2, 0, Cell{U'x'});
  // Starting at column 1, only "ab" fits; "c" would need column 3.
  grid.PutText(1, 1, "abc", 4, 5);
  EXPECT_EQ(grid.At(1, 1).ch, U'a');
  EXPECT_EQ(grid.At(1, 2).ch, U'b');
  EXPECT_EQ(grid.At(1, 2).fg, 4);
  EXPECT_EQ(grid.At(1, 2).bg, 5);
  EXPECT_EQ(grid.At(0, 0).ch, U' ');
}

}  // namespace
}  // namespace tk

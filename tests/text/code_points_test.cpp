// SPDX-License-Identifier: MIT
#include "text/code_points.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace text {
namespace {

struct Case {
  char32_t codePoint;
  bool combining;
  bool invisible;
};

// The ends of ranges of Unicode 15.0, and their neighbours.
constexpr Case kCases[] = {
    {U'A', false, false},    {0x02FF, false, false},   {0x0300, true, false},
    {0x036F, true, false},   {0x0370, false, false},   {0x0903, true, false},
    {0x093B, true, false},   {0x20DD, true, false},    {0x1D165, true, false},
    {0x1E4EC, true, false},  {0xE01EF, true, false},   {0xE01F0, false, false},
    {0x00AD, false, true},   {0x061C, false, true},    {0x200A, false, false},
    {0x200B, false, true},   {0x200F, false, true},    {0x2010, false, false},
    {0x2027, false, false},  {0x2028, false, true},    {0x2029, false, true},
    {0x202E, false, true},   {0x202F, false, false},   {0x2066, false, true},
    {0x2069, false, true},   {0xFEFE, false, false},   {0xFEFF, false, true},
    {0xFF00, false, false},  {0xE0001, false, true},   {0xE007F, false, true},
    {0xE0080, false, false}, {0x10FFFF, false, false},
};

TEST(CodePointsTest, CombiningMarksAndInvisibleCharactersByGeneralCategory) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.codePoint));
    EXPECT_EQ(IsCombiningMark(c.codePoint), c.combining);
    EXPECT_EQ(IsInvisibleOrBreaking(c.codePoint), c.invisible);
  }
}

}  // namespace
}  // namespace text

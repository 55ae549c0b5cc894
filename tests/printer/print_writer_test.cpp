// SPDX-License-Identifier: MIT
#include "report/print_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/recording_printer.h"

namespace report {
namespace {

using testsupport::RecordingPrinter;

// Checks how PrintWriter tracks a column counted from 1 while it passes text to a printer, and
// that a failed call is final. The layout tests chain their calls with &&, so these run left to
// right and stop at the first false. They then compare the recorded bytes, and mostly the column,
// which is where the next character would go.
TEST(PrintWriterTest, AdvanceWritesBlanksUpToTheColumn) {
  RecordingPrinter out;
  PrintWriter writer(out);
  ASSERT_TRUE(writer.Text("ab") && writer.AdvanceTo(6) && writer.Text("x"));
  EXPECT_EQ(out.bytes(), "ab   x");
  EXPECT_EQ(writer.column(), 7);
}

TEST(PrintWriterTest, AdvanceToTheCurrentColumnWritesNothing) {
  RecordingPrinter out;
  PrintWriter writer(out);
  ASSERT_TRUE(writer.Text("abc") && writer.AdvanceTo(4) && writer.Text("d"));
  EXPECT_EQ(out.bytes(), "abcd");
}

TEST(PrintWriterTest, AdvanceBehindTheColumnEndsTheLineFirst) {
  RecordingPrinter out;
  PrintWriter writer(out);
  // The text leaves column 7, which is past 3, so a newline comes first and two blanks lead to
  // column 3; the x then moves the column to 4.
  ASSERT_TRUE(writer.Text("abcdef") && writer.AdvanceTo(3) && writer.Text("x"));
  EXPECT_EQ(out.bytes(), "abcdef\n  x");
  EXPECT_EQ(writer.column(), 4);
}

TEST(PrintWriterTest, LineEndsWithNewlineAndRestartsAtColumnOne) {
  RecordingPrinter out;
  PrintWriter writer(out);
  ASSERT_TRUE(writer.Blanks(3) && writer.Line("ab") && writer.Line() && writer.AdvanceTo(2) &&
              writer.Text("c"));
  EXPECT_EQ(out.bytes(), "   ab\n\n c");
  EXPECT_EQ(writer.column(), 3);
}

TEST(PrintWriterTest, NumbersHaveASignPositionAndATrailingBlank) {
  struct Case {
    std::int32_t value;
    const char* expected;
  };
  // The minimum has a magnitude of 2147483648, which std::int32_t cannot hold, so negating it to
  // get at its digits would overflow.
  constexpr Case kCases[] = {
      {0, " 0 "},
      {7, " 7 "},
      {-7, "-7 "},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647 "},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648 "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    RecordingPrinter out;
    PrintWriter writer(out);
    ASSERT_TRUE(writer.Text("#") && writer.Number(c.value));
    EXPECT_EQ(out.bytes(), std::string("#") + c.expected);
    EXPECT_EQ(writer.column(), static_cast<std::int16_t>(1 + out.bytes().size()));
  }
}

TEST(PrintWriterTest, NothingReachesThePrinterAfterAFailedCall) {
  RecordingPrinter out(2);
  PrintWriter writer(out);
  EXPECT_TRUE(writer.Text("a"));
  EXPECT_FALSE(writer.Text("b"));
  EXPECT_FALSE(writer.Line("c"));
  // Zero blanks need no output, yet the result is still false: the writer remembers the failure
  // instead of judging each call afresh.
  EXPECT_FALSE(writer.Blanks(0));
  EXPECT_FALSE(writer.AdvanceTo(1));
  EXPECT_FALSE(writer.EndDocument());
  EXPECT_EQ(out.bytes(), "a");
  EXPECT_EQ(out.calls(), 2);
  EXPECT_EQ(out.documentsEnded(), 0);
}

}  // namespace
}  // namespace report

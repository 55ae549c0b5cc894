// SPDX-License-Identifier: MIT
#include "terminal/frame_diff.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace term {
namespace {

// Records what reaches the terminal, as "clear" and "line,column=char";
// refuses the cells named in `refused`.
class RecordingSink : public CellSink {
 public:
  void Clear() override { calls.push_back("clear"); }
  // A refused cell is recorded as well, so a test sees each attempt. The false result is how the
  // caller learns that the cell did not get onto the terminal.
  bool Draw(int line, int column, const tk::Cell& cell) override {
    calls.push_back(std::to_string(line) + "," + std::to_string(column) + "=" +
                    static_cast<char>(cell.ch));
    return refused.count({line, column}) == 0;
  }
  // Empties the record, so the next Send is compared with its own calls only.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  std::set<std::pair<int, int>> refused;
};

// A frame of `lines` lines, each given as its text.
tk::CellGrid Frame(std::vector<std::string> lines) {
  // The first line sets the width, so the list must not be empty and all lines should be equally
  // long.
  tk::CellGrid grid(static_cast<std::int16_t>(lines.size()),
                    static_cast<std::int16_t>(lines.front().size()));
  for (std::size_t line = 0; line < lines.size(); ++line)
    grid.PutText(static_cast<std::int16_t>(line), 0, lines[line], 7, 0);
  return grid;
}

using Calls = std::vector<std::string>;

class FrameDiffTest : public ::testing::Test {
 protected:
  // The default terminal of 2 x 3 is wider than the usual "ab", "cd" frame. All calls within a
  // test share `diff`, so each is compared with what the earlier ones left.
  Calls Send(const tk::CellGrid& frame, int rows = 2, int columns = 3) {
    diff.Send(frame, rows, columns, sink);
    return sink.Take();
  }

  FrameDiff diff;
  RecordingSink sink;
};

TEST_F(FrameDiffTest, TheFirstFrameClearsAndSendsEveryCell) {
  EXPECT_EQ(Send(Frame({"ab", "cd"})), (Calls{"clear", "0,0=a", "0,1=b", "1,0=c", "1,1=d"}));
}

TEST_F(FrameDiffTest, OnlyChangedCellsAreSentAgain) {
  Send(Frame({"ab", "cd"}));
  EXPECT_EQ(Send(Frame({"ab", "cd"})), Calls{});
  EXPECT_EQ(Send(Frame({"ab", "cx"})), Calls{"1,1=x"});
  // The d is sent again because the x replaced it in the frame before: the comparison is with the
  // last frame, not the first.
  EXPECT_EQ(Send(Frame({"yb", "cd"})), (Calls{"0,0=y", "1,1=d"}));
}

TEST_F(FrameDiffTest, AChangeOfColourOrAttributeOrFallbackIsAChange) {
  const tk::CellGrid plain = Frame({"ab"});
  Send(plain, 1);
  // Each entry differs from the plain cell, 'a' with 7 and 0, in one respect only.
  const tk::Cell cases[] = {
      {U'a', 4, 0},
      {U'a', 7, 2},
      {U'a', 7, 0, tk::kAttrBold},
      {U'a', 7, 0, 0, {.monochrome = tk::kAttrUnderline}},
  };
  for (const tk::Cell& changed : cases) {
    tk::CellGrid frame = plain;
    frame.Set(0, 0, changed);
    EXPECT_EQ(Send(frame, 1), Calls{"0,0=a"});
    // Going back to plain is a change too, and it restores the starting point for the next case.
    EXPECT_EQ(Send(plain, 1), Calls{"0,0=a"});
  }
}

TEST_F(FrameDiffTest, ACellTheTerminalRefusedIsSentAgain) {
  sink.refused = {{1, 0}};
  EXPECT_EQ(Send(Frame({"ab", "cd"})), (Calls{"clear", "0,0=a", "0,1=b", "1,0=c", "1,1=d"}));
  EXPECT_EQ(Send(Frame({"ab", "cd"})), Calls{"1,0=c"});
  sink.refused.clear();
  // Sent once more although the frame is unchanged, because both earlier attempts were refused.
  // Now it is accepted, so the next call sends nothing.
  EXPECT_EQ(Send(Frame({"ab", "cd"})), Calls{"1,0=c"});
  EXPECT_EQ(Send(Frame({"ab", "cd"})), Calls{});
}

TEST_F(FrameDiffTest, EverythingIsSentAgainAfterInvalidateOrASizeChange) {
  struct Case {
    const char* what;
    int rows;
    int columns;
    bool invalidate;
    std::vector<std::string> frame;
  };
  const Case cases[] = {
      {"invalidated", 2, 3, true, {"ab", "cd"}},
      {"terminal resized", 3, 3, false, {"ab", "cd"}},
      {"frame resized", 2, 3, false, {"abc", "def"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameDiff fresh;
    fresh.Send(Frame({"ab", "cd"}), 2, 3, sink);
    sink.Take();
    if (c.invalidate)
      fresh.Invalidate();
    fresh.Send(Frame(c.frame), c.rows, c.columns, sink);
    const Calls calls = sink.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "clear");
    // One clear and every cell: 1 + 2 * 2 = 5 for the first two cases, 1 + 2 * 3 = 7 for the
    // larger frame.
    EXPECT_EQ(calls.size(), 1 + c.frame.size() * c.frame.front().size());
  }
}

TEST_F(FrameDiffTest, CellsBeyondTheTerminalAreNotSent) {
  EXPECT_EQ(Send(Frame({"abc", "def", "ghi"}), 2, 2),
            (Calls{"clear", "0,0=a", "0,1=b", "1,0=d", "1,1=e"}));
  // The x and y lie in the cut-off third column, so changing them causes no calls.
  EXPECT_EQ(Send(Frame({"abx", "def", "ghy"}), 2, 2), Calls{});
  EXPECT_EQ(Send(Frame({"zbx", "def", "ghy"}), 2, 2), Calls{"0,0=z"});
}

}  // namespace
}  // namespace term

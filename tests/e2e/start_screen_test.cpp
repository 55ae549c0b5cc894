// SPDX-License-Identifier: MIT
// The start screen on every supported size and terminal type.
#include <sstream>
#include <string>
#include <vector>

#include "e2e_fixture.h"

namespace {

using testsupport::CellStyle;

// ANSI colour indexes as tmux reports them; the form's palette maps to them
// as 5 magenta -> 5, 15 bright white -> 15, 14 yellow -> 11, 11 light cyan -> 14, 3 cyan -> 6.
constexpr int kAnsiMagenta = 5;
constexpr int kAnsiCyan = 6;
constexpr int kAnsiBrightYellow = 11;
constexpr int kAnsiBrightCyan = 14;
constexpr int kAnsiBrightWhite = 15;

// Screen lines (0-based) of the fields of row 0 and row 1, and their columns.
constexpr int kRow0Line = 3;
constexpr int kRow1Line = 5;
constexpr int kElementColumn = 2;
constexpr int kElementWidth = 4;
constexpr int kNumberColumn = 7;
constexpr int kNumberWidth = 11;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

std::vector<std::string> Golden(const char* name) {
  return SplitLines(testsupport::ReadFile(std::string(GOLDEN_DIR) + "/" + name));
}

// The screen must show the golden lines from the top; every further line is blank.
void ExpectScreenShows(const std::string& screen, const std::vector<std::string>& golden,
                       std::size_t shownLines, std::size_t terminalLines) {
  const std::vector<std::string> lines = SplitLines(screen);
  ASSERT_GE(golden.size(), shownLines);
  EXPECT_EQ(lines.size(), terminalLines) << screen;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string expected = i < shownLines ? golden[i] : "";
    EXPECT_EQ(lines[i], expected) << "line " << i << "\n" << screen;
  }
}

// Every cell of a field has the same background; returns the first cell's style.
CellStyle FieldStyle(const testsupport::StyledScreen& screen, int line, int column, int width) {
  const CellStyle first = screen.At(line, column);
  for (int c = column + 1; c < column + width; ++c) {
    const CellStyle cell = screen.At(line, c);
    EXPECT_EQ(cell.background, first.background) << "line " << line << " column " << c;
  }
  return first;
}

using StartScreenTest = QuantoraE2e;

struct SizeCase {
  int columns;
  int lines;
  const char* golden;
  std::size_t shownLines;  // lines of the golden text the terminal shows
  const char* moreCaption;
};

// 42 lines keep the 25-line layout; more than 42 start in the 43-line one.
// On 24 lines the bottom frame line is cut off.
constexpr SizeCase kSizeCases[] = {
    {80, 24, "start_80x25.txt", 24, "More"}, {80, 25, "start_80x25.txt", 25, "More"},
    {80, 42, "start_80x25.txt", 25, "More"}, {80, 43, "start_80x43.txt", 43, "Less"},
    {80, 50, "start_80x43.txt", 43, "Less"}, {132, 60, "start_80x43.txt", 43, "Less"},
};

TEST_F(StartScreenTest, EachSizeShowsItsLayout) {
  for (const auto& c : kSizeCases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
    QuantoraPane pane(OnTerminal("xterm-256color", c.columns, c.lines));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    const std::string screen = pane.SettledScreen();
    ExpectScreenShows(screen, Golden(c.golden), c.shownLines, static_cast<std::size_t>(c.lines));
    EXPECT_NE(screen.find(c.moreCaption), std::string::npos) << screen;
    pane.Keys("M-x");
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), "0\n");
  }
}

constexpr const char* kTerminalTypes[] = {"xterm-256color", "tmux-256color", "screen", "linux",
                                          "vt100"};

// The same text on every terminal type, the focused field told apart from
// the others by its look, with or without colours, the element fields from
// the number fields wherever there are colours, and typing works.
TEST_F(StartScreenTest, EveryTerminalTypeShowsTheSameTextAndMarksTheFocus) {
  for (const char* term : kTerminalTypes) {
    SCOPED_TRACE(term);
    QuantoraPane pane(OnTerminal(term));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    ExpectScreenShows(pane.SettledScreen(), Golden("start_80x25.txt"), 25, 25);
    const testsupport::StyledScreen styled = pane.StyledCapture();
    const CellStyle focused = FieldStyle(styled, kRow0Line, kElementColumn, kElementWidth);
    const CellStyle element = FieldStyle(styled, kRow1Line, kElementColumn, kElementWidth);
    const CellStyle number = FieldStyle(styled, kRow1Line, kNumberColumn, kNumberWidth);
    EXPECT_NE(focused, element);
    EXPECT_NE(focused, number);
    // Without colour both kinds of field are underlined alike.
    if (std::string(term) != "vt100") {
      EXPECT_NE(element, number);
    }
    pane.Type("h2o2");
    pane.Keys("Tab");
    EXPECT_TRUE(pane.WaitForScreen("34.0147(6)")) << pane.Screen();
    pane.Keys("M-x");
    ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
    EXPECT_EQ(pane.ExitStatus(), "0\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
  }
}

TEST_F(StartScreenTest, ColoursOnAColourTerminal) {
  QuantoraPane pane(OnTerminal("xterm-256color"));
  ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
  pane.SettledScreen();
  testsupport::StyledScreen styled = pane.StyledCapture();
  // The title line and the left border of the frame.
  for (int column : {0, 1, 5, 40}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(styled.At(0, column).background, kAnsiMagenta);
  }
  for (int line = 1; line < 24; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(styled.At(line, 0).background, kAnsiMagenta);
  }
  const testsupport::CellPosition title = testsupport::Find(pane.Screen(), "Molar Mass");
  ASSERT_EQ(title.line, 0);
  EXPECT_EQ(styled.At(0, title.column).foreground, kAnsiBrightWhite);
  EXPECT_EQ(FieldStyle(styled, kRow0Line, kElementColumn, kElementWidth).background,
            kAnsiBrightYellow);
  EXPECT_EQ(FieldStyle(styled, kRow1Line, kElementColumn, kElementWidth).background,
            kAnsiBrightCyan);
  EXPECT_EQ(FieldStyle(styled, kRow0Line, kNumberColumn, kNumberWidth).background, kAnsiCyan);
  EXPECT_EQ(FieldStyle(styled, kRow1Line, kNumberColumn, kNumberWidth).background, kAnsiCyan);

  // The highlight follows the focus into the number field.
  pane.Keys("Tab");
  ASSERT_TRUE(pane.WaitFor([&] {
    return pane.StyledCapture().At(kRow0Line, kNumberColumn + 1).background == kAnsiBrightYellow;
  })) << pane.Screen();
  styled = pane.StyledCapture();
  EXPECT_EQ(FieldStyle(styled, kRow0Line, kElementColumn, kElementWidth).background,
            kAnsiBrightCyan);
  // The selected "1" is drawn as a selection; the rest of the field shows the colour.
  EXPECT_EQ(FieldStyle(styled, kRow0Line, kNumberColumn + 1, kNumberWidth - 1).background,
            kAnsiBrightYellow);
}

// The linux console cannot underline coloured text: the access keys of the
// buttons, the heading and the control menu are marked in red there, and
// underlined under xterm.
TEST_F(StartScreenTest, AccessKeysAreMarkedOnEveryTerminal) {
  constexpr int kAnsiRed = 1;
  struct Case {
    const char* term;
    bool underlined;
  };
  constexpr Case kCases[] = {{"linux", false}, {"xterm-256color", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.term);
    QuantoraPane pane(OnTerminal(c.term));
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    pane.Keys("Tab");  // the focus, with its bold, off the first field only
    const std::string screen = pane.SettledScreen();
    const testsupport::StyledScreen styled = pane.StyledCapture();
    struct Key {
      const char* caption;
      int access;  // index of the access key in the caption
    };
    constexpr Key kKeys[] = {{"Print", 0}, {"Clear", 0}, {"Exit", 1}, {"Element", 0}};
    for (const Key& key : kKeys) {
      SCOPED_TRACE(key.caption);
      const testsupport::CellPosition at = testsupport::Find(screen, key.caption);
      ASSERT_GE(at.line, 0) << screen;
      const CellStyle marked = styled.At(at.line, at.column + key.access);
      const CellStyle plain = styled.At(at.line, at.column + (key.access == 0 ? 1 : 0));
      EXPECT_EQ(marked.underline, c.underlined);
      EXPECT_FALSE(plain.underline);
      EXPECT_EQ(marked.foreground == kAnsiRed, !c.underlined);
      EXPECT_NE(marked, plain);
    }
    pane.Keys("M-Space");
    ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
    const std::string menu = pane.SettledScreen();
    const testsupport::CellPosition close = testsupport::Find(menu, "Close");
    const testsupport::StyledScreen withMenu = pane.StyledCapture();
    EXPECT_NE(withMenu.At(close.line, close.column), withMenu.At(close.line, close.column + 1));
    pane.Keys("Escape");
    ExitWithAltX(pane);
  }
}

// NO_COLOR: the selected text, the field with the caret and nothing selected,
// and the other fields each look different.
TEST_F(StartScreenTest, WithoutColourTheSelectionShows) {
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    testsupport::PaneOptions options = OnTerminal(term);
    options.environment = "NO_COLOR=1";
    QuantoraPane pane(options);
    ASSERT_NO_FATAL_FAILURE(WaitForStart(pane));
    pane.Type("na");
    pane.Keys("Tab");
    ASSERT_TRUE(pane.WaitForScreen("22.989768(6)")) << pane.Screen();
    pane.Keys("BTab");  // back into row 0: "Na " selected
    ASSERT_TRUE(pane.WaitFor([&] {
      return pane.StyledCapture().At(kRow0Line, kElementColumn).underline;
    })) << pane.ScreenWithColors();
    const testsupport::StyledScreen selected = pane.StyledCapture();
    const CellStyle selection = selected.At(kRow0Line, kElementColumn);
    const CellStyle caretField = selected.At(kRow0Line, kElementColumn + 3);
    const CellStyle otherField = selected.At(kRow1Line, kElementColumn);
    EXPECT_TRUE(selection.reverse);
    EXPECT_TRUE(caretField.reverse);
    EXPECT_NE(selection, caretField);
    EXPECT_NE(selection, otherField);
    EXPECT_NE(caretField, otherField);
    pane.Click(kRow0Line, kElementColumn + 1, std::string(term) != "linux");
    ASSERT_TRUE(pane.WaitFor([&] {
      return pane.StyledCapture().At(kRow0Line, kElementColumn) == caretField;
    })) << pane.ScreenWithColors();
    ExitWithAltX(pane);
  }
}

}  // namespace

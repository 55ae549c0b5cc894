// SPDX-License-Identifier: MIT
// The demonstration form of the toolkit on the real backend, in tmux.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "demo_pane.h"
#include "toolkit/utf8.h"

namespace {

using testsupport::PaneOptions;
using testsupport::PollUntil;
using testsupport::TmuxAvailable;

// Makes the demo show the form. Every test here then waits for "Presses: 0" before sending input,
// so no key goes out before the form is drawn.
constexpr const char* kFormArgs = "--form yes";

class FormE2e : public ::testing::TestWithParam<const char*> {
 protected:
  // A skip raised in SetUp also keeps the test body from running, so a machine without tmux
  // reports skipped tests instead of failures.
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }
};

// The first text is typed without any Tab, so the field must hold the focus from the start. Tab
// then moves to the button, Enter presses it, Alt+P presses it by its access key, and Alt+Space
// with c closes the form.
TEST_P(FormE2e, TypingTabEnterAndAccessKey) {
  DemoPane pane(OnTerminal(GetParam(), kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  pane.Type("h2o2");
  ASSERT_TRUE(pane.WaitForScreen("Text:  h2o2")) << pane.Screen();
  pane.Keys("BSpace");
  // The blank after "h2o" matters: without it the wait would match the old "h2o2" at once and pass
  // before Backspace had any effect.
  ASSERT_TRUE(pane.WaitForScreen("Text:  h2o ")) << pane.Screen();
  pane.Keys("Tab");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForScreen("Presses: 1 text: h2o")) << pane.Screen();
  pane.Keys("M-p");
  EXPECT_TRUE(pane.WaitForScreen("Presses: 2 text: h2o")) << pane.Screen();
  pane.Keys("M-Space");
  ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
  pane.Keys("c");
  // Wait for `status` before reading it: its text is the exit status, which exists only once the
  // demo has ended.
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, FormE2e,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux",
                                           "vt100"));

// Adds nothing to its base but a suite name of its own, so the mouse tests can be instantiated for
// two terminal types while the FormE2e tests run on five.
class FormE2eTmux : public FormE2e {};

TEST_P(FormE2eTmux, MouseClicksFocusTheFieldAndPressTheButton) {
  // Picks the encoding of the simulated click: SGR for xterm-256color, the X10 bytes for the other
  // parameter, tmux-256color.
  const bool sgr = std::string(GetParam()) == "xterm-256color";
  DemoPane pane(OnTerminal(GetParam(), kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  pane.Type("ab");
  ASSERT_TRUE(pane.WaitForScreen("Text:  ab")) << pane.Screen();
  // The blank in "Press " keeps the search off the counter, since "Presses: 0" goes on with an e
  // there. A negative line means that the text was not found.
  const testsupport::CellPosition button = testsupport::Find(pane.Screen(), "Press ");
  ASSERT_GE(button.line, 0) << pane.Screen();
  pane.Click(button.line, button.column, sgr);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 1 text: ab")) << pane.Screen();
  // The focus went to the button; a click on the field brings it back there.
  const testsupport::CellPosition field = testsupport::Find(pane.Screen(), "Text:  ab");
  ASSERT_GE(field.line, 0) << pane.Screen();
  // "Text:  " fills 7 cells, so a stands at +7, b at +8, and +9 is the cell just behind the text.
  // The c typed next must reach the field and come out after b.
  pane.Click(field.line, field.column + 9, sgr);
  pane.Type("c");
  EXPECT_TRUE(pane.WaitForScreen("Text:  abc")) << pane.Screen();
}

// A touchpad tap or a slow link delivers the press and the release in one
// read: still one click.
TEST_P(FormE2eTmux, ClickSentAsOneWritePressesTheButton) {
  const bool sgr = std::string(GetParam()) == "xterm-256color";
  DemoPane pane(OnTerminal(GetParam(), kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const testsupport::CellPosition button = testsupport::Find(pane.Screen(), "Press ");
  ASSERT_GE(button.line, 0) << pane.Screen();
  const auto [press, release] =
      testsupport::TmuxPane::ClickReports(button.line, button.column, sgr);
  // Joining both reports in one Send lets the demo find them in a single read, unlike two separate
  // writes.
  pane.Send(press + release);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 1 text: ")) << pane.Screen();
  // Two whole clicks in one write take the counter from 1 to 3. A 2 would mean that one click was
  // lost or that both were merged.
  pane.Send(press + release + press + release);
  EXPECT_TRUE(pane.WaitForScreen("Presses: 3 text: ")) << pane.Screen();
}

INSTANTIATE_TEST_SUITE_P(MouseEncodings, FormE2eTmux,
                         ::testing::Values("xterm-256color", "tmux-256color"));

struct ReplyCase {
  const char* what;
  // A std::string because two cases are built from a repeated character; ESC [, 57 digits and ~
  // make the 60 bytes of one of them. The paste case is split into two literals, as the hex escape
  // would otherwise swallow the c and d after it.
  std::string bytes;  // sent as one write into the focused text field
  const char* typed;  // what of them the field takes
};

// Alt+P presses the demo's button: a reply taken for it would show.
const ReplyCase kReplyCases[] = {
    {"device control string", "\033P1$r0m\033\\", ""},
    {"version reply", "\033P>|tmux 3.3a\033\\", ""},
    {"colour reply ended by BEL", "\033]11;rgb:0000/0000/0000\007", ""},
    {"application program command", "\033_Gi=31;OK\033\\", ""},
    {"privacy message", "\033^note\033\\", ""},
    {"long device control string", "\033Pp" + std::string(3000, 'q') + "\033\\", ""},
    {"control sequence of 60 bytes", "\033[" + std::string(57, '1') + "~", ""},
    {"paste with an invalid byte",
     "ab\xff"
     "cd",
     "abcd"},
};

TEST_P(FormE2e, TerminalRepliesNeverActAsKeys) {
  DemoPane pane(OnTerminal(GetParam(), kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  // Grows over all cases because one pane serves them all: after the seven replies it is
  // "xxxxxxx", and the paste makes it "xxxxxxxabcdx".
  std::string field;
  for (const auto& c : kReplyCases) {
    SCOPED_TRACE(c.what);
    pane.Send(c.bytes);
    // A dropped reply leaves nothing to wait for, so a plain x follows each one. It shows that the
    // reply has been read and that it did not swallow the next key.
    pane.Type("x");
    field += std::string(c.typed) + "x";
    EXPECT_TRUE(pane.WaitForScreen("Text:  " + field + " ")) << pane.Screen();
    // Checked after the x has shown up, when the bytes sent before it have been handled and a
    // false Alt+P would already be counted.
    EXPECT_NE(pane.Screen().find("Presses: 0"), std::string::npos) << pane.Screen();
  }
}

// Not derived from FormE2e: these tests take no parameter and all run on xterm-256color.
class FormE2eSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(FormE2eSizes, TooSmallShowsTheNoticeAndGrowingBackKeepsTheText) {
  DemoPane pane(OnTerminal("xterm-256color", kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  pane.Type("c6h12o6");
  ASSERT_TRUE(pane.WaitForScreen("Text:  c6h12o6")) << pane.Screen();
  // Below the required 80 x 24 in both directions.
  pane.Resize(60, 20);
  ASSERT_TRUE(pane.WaitForScreen("at least 80 x 24")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("Presses"), std::string::npos);
  pane.Type("x");  // ignored while the notice stands
  pane.Resize(80, 25);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const std::string screen = pane.Screen();
  // The blank after the text rules out "c6h12o6x", which would mean that the x typed under the
  // notice was kept.
  EXPECT_NE(screen.find("Text:  c6h12o6 "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("at least"), std::string::npos) << screen;
}

// Splits at line feeds. Empty lines inside are kept, but a final line feed adds none: "a\n\nb\n"
// gives "a", "" and "b", and an empty screen gives no lines.
std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = screen.find('\n', start);
    lines.push_back(screen.substr(start, end == std::string::npos ? end : end - start));
    // Needed to end the loop: npos + 1 wraps to 0 and the split would start over from the top.
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

// Counts characters instead of bytes, since a frame character such as U+2502 takes three bytes in
// UTF-8 but one cell.
std::size_t CodePoints(const std::string& utf8) {
  return tk::DecodeUtf8(utf8).size();
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The size test must come first; for a shorter text the subtraction would wrap and compare would
  // throw.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

constexpr const char* kSide = "\u2502";
constexpr const char* kBottomLeft = "\u2514";
constexpr const char* kBottomRight = "\u2518";

TEST_F(FormE2eSizes, On80x24OnlyTheBottomFrameLineIsCut) {
  PaneOptions options = OnTerminal("xterm-256color", kFormArgs);
  // One line fewer than the 25 the form draws, so its last line has no room.
  options.lines = 24;
  DemoPane pane(options);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const std::string screen = pane.Screen();
  const std::vector<std::string> lines = Lines(screen);
  ASSERT_EQ(lines.size(), 24u) << screen;
  EXPECT_NE(lines[0].find("Terminal demo"), std::string::npos);
  // The last visible line still has the frame's sides, so it is an inner line and the bottom line
  // is the one cut off.
  EXPECT_TRUE(StartsWith(lines[23], kSide) && EndsWith(lines[23], kSide)) << lines[23];
  for (const auto& line : lines)
    EXPECT_FALSE(StartsWith(line, kBottomLeft)) << line;
}

TEST_F(FormE2eSizes, LargerTerminalShowsBlanksBeyondTheScreen) {
  PaneOptions options = OnTerminal("xterm-256color", kFormArgs);
  options.columns = 100;
  options.lines = 30;
  DemoPane pane(options);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const std::string screen = pane.Screen();
  const std::vector<std::string> lines = Lines(screen);
  // At least 25, not exactly 30: how many blank lines the capture holds below the form is left
  // open, and the loop at the end checks those that are there.
  ASSERT_GE(lines.size(), 25u) << screen;
  // 80 characters on a terminal 100 wide: nothing is drawn to the right of the form.
  EXPECT_EQ(CodePoints(lines[0]), 80u) << lines[0];
  EXPECT_TRUE(StartsWith(lines[24], kBottomLeft) && EndsWith(lines[24], kBottomRight)) << lines[24];
  EXPECT_EQ(CodePoints(lines[24]), 80u) << lines[24];
  for (std::size_t i = 25; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], "") << i;
}

TEST_F(FormE2eSizes, ControlMenuCloseEndsAndRestores) {
  DemoPane pane(OnTerminal("xterm-256color", kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  pane.Keys("M-Space");
  ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
  pane.Keys("c");
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  // Alternate screen left, cursor visible, mouse reporting off.
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
}

TEST_F(FormE2eSizes, SigtermInTheToolkitLoopRestores) {
  DemoPane pane(OnTerminal("xterm-256color", kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const pid_t pid = pane.ProgramPid();
  // Must hold before kill: a pid of 0 or below would signal a process group, or every process the
  // user may signal, instead of the demo.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0) << std::strerror(errno);
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "143\n");  // 128 + SIGTERM
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
}

}  // namespace

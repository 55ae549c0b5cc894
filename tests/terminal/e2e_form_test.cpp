// The demonstration form of the toolkit on the real backend, in tmux.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tmux_pane.h"

namespace term::testing {
namespace {

constexpr const char* kFormArgs = "--form yes";

// 1-based line and column of the first cell of `text` on the screen.
struct ScreenPosition {
  int line = 0;
  int column = 0;
};

std::optional<ScreenPosition> Find(const std::string& screen, const std::string& text) {
  int line = 1;
  std::size_t start = 0;
  while (start <= screen.size()) {
    const std::size_t end = screen.find('\n', start);
    const std::string row = screen.substr(start, end == std::string::npos ? end : end - start);
    if (const std::size_t at = row.find(text); at != std::string::npos) {
      // Columns count characters, not bytes: skip UTF-8 continuation bytes.
      int column = 1;
      for (std::size_t i = 0; i < at; ++i) {
        if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80)
          ++column;
      }
      return ScreenPosition{line, column};
    }
    if (end == std::string::npos)
      break;
    start = end + 1;
    ++line;
  }
  return std::nullopt;
}

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
    hex += ' ';
  }
  return hex;
}

// A left-button click at a 1-based cell in the mouse encoding of `term`.
void Click(const DemoPane& pane, const std::string& term, ScreenPosition at) {
  if (term == "xterm-256color") {
    const std::string cell = std::to_string(at.column) + ";" + std::to_string(at.line);
    pane.Bytes(Hex("\033[<0;" + cell + "M"));
    pane.Bytes(Hex("\033[<0;" + cell + "m"));
    return;
  }
  const auto x10 = [&](int button) {
    return std::string("\033[M") + static_cast<char>(32 + button) +
           static_cast<char>(32 + at.column) + static_cast<char>(32 + at.line);
  };
  pane.Bytes(Hex(x10(0)));
  pane.Bytes(Hex(x10(3)));
}

class FormE2e : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable())
      GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(FormE2e, TypingTabEnterAndAccessKey) {
  DemoPane pane(OnTerminal(GetParam(), kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  pane.Type("h2o2");
  ASSERT_TRUE(pane.WaitForScreen("Text:  h2o2")) << pane.Screen();
  pane.Keys("BSpace");
  ASSERT_TRUE(pane.WaitForScreen("Text:  h2o ")) << pane.Screen();
  pane.Keys("Tab");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForScreen("Presses: 1 text: h2o")) << pane.Screen();
  pane.Keys("M-p");
  EXPECT_TRUE(pane.WaitForScreen("Presses: 2 text: h2o")) << pane.Screen();
  pane.Keys("M-Space");
  ASSERT_TRUE(pane.WaitForScreen("Close")) << pane.Screen();
  pane.Keys("c");
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
}

INSTANTIATE_TEST_SUITE_P(Terminals, FormE2e,
                         ::testing::Values("xterm-256color", "tmux-256color", "screen", "linux",
                                           "vt100"));

class FormE2eTmux : public FormE2e {};

TEST_P(FormE2eTmux, MouseClicksFocusTheFieldAndPressTheButton) {
  const std::string term = GetParam();
  DemoPane pane(OnTerminal(GetParam(), kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  pane.Type("ab");
  ASSERT_TRUE(pane.WaitForScreen("Text:  ab")) << pane.Screen();
  const auto button = Find(pane.Screen(), "Press ");
  ASSERT_TRUE(button.has_value()) << pane.Screen();
  Click(pane, term, *button);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 1 text: ab")) << pane.Screen();
  // The focus went to the button; a click on the field brings it back there.
  const auto field = Find(pane.Screen(), "Text:  ab");
  ASSERT_TRUE(field.has_value());
  Click(pane, term, ScreenPosition{field->line, field->column + 9});
  pane.Type("c");
  EXPECT_TRUE(pane.WaitForScreen("Text:  abc")) << pane.Screen();
}

INSTANTIATE_TEST_SUITE_P(MouseEncodings, FormE2eTmux,
                         ::testing::Values("xterm-256color", "tmux-256color"));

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
  pane.Tmux("resize-window -t demo -x 60 -y 20");
  ASSERT_TRUE(pane.WaitForScreen("at least 80 x 24")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("Presses"), std::string::npos);
  pane.Type("x");  // ignored while the notice stands
  pane.Tmux("resize-window -t demo -x 80 -y 25");
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const std::string screen = pane.Screen();
  EXPECT_NE(screen.find("Text:  c6h12o6 "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("at least"), std::string::npos) << screen;
}

std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = screen.find('\n', start);
    lines.push_back(screen.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

std::size_t CodePoints(const std::string& utf8) {
  std::size_t count = 0;
  for (unsigned char byte : utf8)
    count += (byte & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

constexpr const char* kSide = "\u2502";
constexpr const char* kBottomLeft = "\u2514";
constexpr const char* kBottomRight = "\u2518";

TEST_F(FormE2eSizes, On80x24OnlyTheBottomFrameLineIsCut) {
  PaneOptions options = OnTerminal("xterm-256color", kFormArgs);
  options.lines = 24;
  DemoPane pane(options);
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const std::string screen = pane.Screen();
  const std::vector<std::string> lines = Lines(screen);
  ASSERT_EQ(lines.size(), 24u) << screen;
  EXPECT_NE(lines[0].find("Terminal demo"), std::string::npos);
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
  ASSERT_GE(lines.size(), 25u) << screen;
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
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
}

TEST_F(FormE2eSizes, SigtermInTheToolkitLoopRestores) {
  DemoPane pane(OnTerminal("xterm-256color", kFormArgs));
  ASSERT_TRUE(pane.WaitForScreen("Presses: 0")) << pane.Screen();
  const pid_t pid = pane.DemoPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0) << std::strerror(errno);
  ASSERT_TRUE(pane.WaitForFile("status")) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  EXPECT_EQ(pane.Display("#{alternate_on} #{cursor_flag} #{mouse_any_flag}"), "0 1 0\n");
}

}  // namespace
}  // namespace term::testing

// SPDX-License-Identifier: MIT
#include "toolkit/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/utf8.h"

namespace tk {
namespace {

// Builds the modal box in the constructor and runs it in MsgBox. The text is split into lines, the
// form is sized and centred from them, the button is placed inside it and the lines are printed.
// The button comes after the width is set, because InteriorColumns() is used to centre it.
constexpr std::int16_t kButtonHeight = 3;
constexpr std::int16_t kButtonWidth = 12;
constexpr std::int16_t kTextIndent = 2;
constexpr std::int16_t kBoxBackColor = 7;
constexpr std::int16_t kBoxForeColor = 0;
// The OK button stands out underlined where colours are missing.
constexpr Background kButtonBack{3, {.monochrome = kAttrUnderline}};

// Starting with one line means that empty text still gives a blank line; "a\r\nb\n" gives "a", "b"
// and "".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

std::int16_t WidthOf(std::string_view text) {
  // Capped before narrowing, so a huge line cannot overflow the 16-bit result.
  return static_cast<std::int16_t>(std::min<std::size_t>(DecodeUtf8(text).size(), kTextColumns));
}

}  // namespace

MessageBox::MessageBox(Application& app, std::string_view text, std::string_view title)
    : Form(app), ok_(Add<CommandButton>("cmdOK")) {
  const std::vector<std::string> lines = SplitLines(text);
  std::int16_t widest = WidthOf(title);
  for (const auto& line : lines)
    widest = std::max(widest, WidthOf(line));
  // As many lines as leave the OK button on the text screen.
  const int roomForLines = app.TextScreenLines() - kButtonHeight - 4;
  const auto lineCount = static_cast<std::int16_t>(
      std::min<std::size_t>(lines.size(), static_cast<std::size_t>(roomForLines)));

  caption = std::string(title);
  controlBox = false;
  frame = FrameStyle::Single;
  backColor = kBoxBackColor;
  foreColor = kBoxForeColor;
  // Text, both indents and two frame columns: 30 columns of text give 36, and the button sets a
  // minimum of 18.
  width = static_cast<std::int16_t>(std::clamp<int>(
      widest + 2 * kTextIndent + 2, kButtonWidth + 2 * kTextIndent + 2, kTextColumns));
  // Two lines of text give height 9: frame, blank, two text lines, blank, three button lines,
  // frame.
  height = static_cast<std::int16_t>(lineCount + kButtonHeight + 4);
  top = static_cast<std::int16_t>(std::max(0, (app.TextScreenLines() - height) / 2));
  left = static_cast<std::int16_t>((kTextColumns - width) / 2);

  ok_.caption = "&OK";
  ok_.isDefault = true;
  ok_.isCancel = true;
  ok_.top = static_cast<std::int16_t>(lineCount + 2);
  ok_.left = static_cast<std::int16_t>((InteriorColumns() - kButtonWidth) / 2);
  ok_.height = kButtonHeight;
  ok_.width = kButtonWidth;
  ok_.SetBackground(kButtonBack);
  // Application::WaitWithNotice replaces this handler, so there a click only sets a flag.
  ok_.onClick = [this] { Unload(); };

  for (std::int16_t i = 0; i < lineCount; ++i) {
    currentY = static_cast<std::int16_t>(i + 1);
    currentX = kTextIndent;
    Print(lines[static_cast<std::size_t>(i)]);
  }
}

void Application::MsgBox(std::string_view text, std::string_view title) {
  MessageBox box(*this, text, title);
  box.ShowModal();
  box.Unload();
}

}  // namespace tk

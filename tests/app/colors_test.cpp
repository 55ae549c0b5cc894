// SPDX-License-Identifier: MIT
#include <iterator>
#include <vector>

#include "main_form_fixture.h"
#include "terminal/color_map.h"

namespace {

using term::CellStyle;
using term::ColorDepth;
using term::kStyleBold;
using term::kStyleReverse;
using term::kStyleUnderline;

// A part of the screen by a cell of it, in terminal coordinates, and what a
// terminal of each depth shows there. Curses colours: 0 black, 3 yellow,
// 5 magenta, 6 cyan, 7 white; 8..15 bright.
struct Part {
  const char* what;
  std::int16_t line;
  std::int16_t column;
  CellStyle sixteen;
  CellStyle eight;
  CellStyle none;
};

// The start screen: the focus in txtElement(0).
constexpr Part kMainFormParts[] = {
    {"title line", 0, 5, {15, 5, 0}, {7, 5, kStyleBold}, {-1, -1, kStyleReverse}},
    {"focused element field", 3, 2, {0, 11, 0}, {0, 3, 0}, {-1, -1, kStyleReverse | kStyleBold}},
    {"element field", 5, 2, {0, 14, 0}, {0, 6, kStyleReverse}, {-1, -1, kStyleUnderline}},
    {"number field", 3, 12, {0, 6, 0}, {0, 6, 0}, {-1, -1, kStyleUnderline}},
    {"heading on the form", 2, 3, {0, 7, 0}, {0, 7, 0}, {-1, -1, 0}},
};

CellStyle Expected(const Part& part, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::Sixteen:
      return part.sixteen;
    case ColorDepth::Eight:
      return part.eight;
    case ColorDepth::None:
      break;
  }
  return part.none;
}

constexpr ColorDepth kDepths[] = {ColorDepth::Sixteen, ColorDepth::Eight, ColorDepth::None};

class ColorsTest : public MainFormTest {
 protected:
  CellStyle Shown(std::int16_t line, std::int16_t column, ColorDepth depth) const {
    return term::MapCellStyle(screen_->CellAt(line, column), depth);
  }
};

TEST_F(ColorsTest, EachPartOfTheMainFormLooksAsItsColourTableSays) {
  Start();
  for (const ColorDepth depth : kDepths) {
    for (const Part& part : kMainFormParts) {
      SCOPED_TRACE(std::string(part.what) + " at depth " + std::to_string(static_cast<int>(depth)));
      EXPECT_EQ(Shown(part.line, part.column, depth), Expected(part, depth));
    }
  }
}

// With colours the focused field, the element fields, the number fields, the
// title line and the form's text all look different; without colour the two
// kinds of field share their underline.
TEST_F(ColorsTest, FieldsTitleAndFormStayDistinguishableOnEveryDepth) {
  Start();
  for (const ColorDepth depth : kDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    for (std::size_t a = 0; a < std::size(kMainFormParts); ++a) {
      for (std::size_t b = a + 1; b < std::size(kMainFormParts); ++b) {
        const Part& first = kMainFormParts[a];
        const Part& second = kMainFormParts[b];
        const bool bothFields = std::string(first.what) == "element field" &&
                                std::string(second.what) == "number field";
        if (depth == ColorDepth::None && bothFields)
          continue;
        EXPECT_NE(Shown(first.line, first.column, depth), Shown(second.line, second.column, depth))
            << first.what << " vs " << second.what;
      }
    }
  }
}

TEST_F(ColorsTest, FieldsKeepTheirLookAfterTheFocusLeaves) {
  Start();
  Type("h\t");
  ASSERT_EQ(Focused(), "txtNumber(0)");
  for (const ColorDepth depth : kDepths) {
    SCOPED_TRACE(static_cast<int>(depth));
    EXPECT_EQ(Shown(3, 2, depth), Expected(kMainFormParts[2], depth)) << "txtElement(0), left";
    EXPECT_EQ(Shown(3, 12, depth), Expected(kMainFormParts[1], depth)) << "txtNumber(0), focused";
  }
}

// Without colour the selected text, the rest of the field with the caret,
// the fields without focus and the buttons each look different, so that the
// user can tell whether typing replaces the text.
TEST_F(ColorsTest, WithoutColourSelectionCaretFieldOtherFieldsAndButtonsDiffer) {
  Start();
  Type("na\t");
  Press(tk::Key::Tab, tk::kShiftMask);  // back into txtElement(0): "Na " selected
  ASSERT_EQ(form_->txtElement[0].SelLength(), 3);
  struct Look {
    const char* what;
    CellStyle style;
  };
  std::vector<Look> looks = {
      {"selected text", Shown(3, 2, ColorDepth::None)},
      {"caret's field beyond the selection", Shown(3, 5, ColorDepth::None)},
      {"element field", Shown(5, 2, ColorDepth::None)},
      {"number field", Shown(3, 12, ColorDepth::None)},
      {"button caption", Shown(10, 70, ColorDepth::None)},
      {"access key of a button", Shown(10, 69, ColorDepth::None)},
  };
  Click(2, 2);  // a second click: the caret in the field, nothing selected
  ASSERT_EQ(form_->txtElement[0].SelLength(), 0);
  EXPECT_EQ(Shown(3, 2, ColorDepth::None), looks[1].style) << "caret's field, nothing selected";
  for (std::size_t a = 0; a < looks.size(); ++a) {
    for (std::size_t b = a + 1; b < looks.size(); ++b) {
      const bool fieldsWithoutFocus = a == 2 && b == 3;
      const bool underlinedLetters = (a == 2 || a == 3) && b == 5;  // a field, an access key
      if (fieldsWithoutFocus || underlinedLetters)
        continue;
      EXPECT_NE(looks[a].style, looks[b].style) << looks[a].what << " vs " << looks[b].what;
    }
  }
  EXPECT_EQ(looks[0].style, (CellStyle{-1, -1, kStyleReverse | kStyleUnderline}));
}

// On the linux console, which cannot underline coloured cells, every access
// key of the main form is still marked: its colour differs from the letters
// beside it.
TEST_F(ColorsTest, AccessKeysStayMarkedWhereTheTerminalCannotUnderline) {
  Start();
  Type("na\t");  // the focus off the buttons and the first row
  struct Key {
    const char* caption;
    std::int16_t line;    // screen line of the caption
    std::int16_t marked;  // column of the access key
    std::int16_t plain;   // column of a letter beside it
  };
  constexpr Key kKeys[] = {{"Print", 10, 69, 70},    {"More", 13, 70, 71}, {"Clear", 16, 69, 70},
                           {"About...", 19, 68, 69}, {"Exit", 22, 71, 70}, {"Element", 2, 1, 2}};
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.caption);
    ASSERT_EQ(screen_->CellAt(key.line, key.marked).attrs & tk::kAttrUnderline, tk::kAttrUnderline);
    const CellStyle marked = term::MarkWithoutUnderline(
        Shown(key.line, key.marked, ColorDepth::Eight), ColorDepth::Eight);
    const CellStyle plain = term::MarkWithoutUnderline(
        Shown(key.line, key.plain, ColorDepth::Eight), ColorDepth::Eight);
    EXPECT_EQ(marked.attrs & kStyleUnderline, 0);
    EXPECT_NE(marked.fg, plain.fg);
    EXPECT_EQ(marked.bg, plain.bg);
  }
}

// The About box stands out as a whole where colours are missing.
constexpr Part kAboutParts[] = {
    {"box", 4, 29, {0, 11, 0}, {0, 3, 0}, {-1, -1, kStyleReverse | kStyleBold}},
    {"version line", 5, 40, {4, 13, 0}, {4, 5, 0}, {-1, -1, kStyleReverse}},
    {"credit", 7, 31, {4, 14, 0}, {4, 6, 0}, {-1, -1, kStyleUnderline}},
    {"OK button", 14, 39, {0, 6, 0}, {0, 6, 0}, {-1, -1, kStyleUnderline}},
};

TEST_F(ColorsTest, TheAboutBoxLooksAsItsColourTableSays) {
  Start();
  std::vector<tk::Cell> cells;
  screen_->SetIdleHook([&] {
    if (cells.empty() && screen_->Dump().find("Quantora 1.0") != std::string::npos) {
      for (const Part& part : kAboutParts)
        cells.push_back(screen_->CellAt(part.line, part.column));
      screen_->Press(tk::Key::Enter);
    }
  });
  Alt('a');
  ASSERT_EQ(cells.size(), std::size(kAboutParts)) << Dump();
  for (std::size_t k = 0; k < cells.size(); ++k) {
    const Part& part = kAboutParts[k];
    for (const ColorDepth depth : kDepths) {
      SCOPED_TRACE(std::string(part.what) + " at depth " + std::to_string(static_cast<int>(depth)));
      EXPECT_EQ(term::MapCellStyle(cells[k], depth), Expected(part, depth));
    }
  }
}

}  // namespace

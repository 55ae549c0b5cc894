// SPDX-License-Identifier: MIT
#include "toolkit/painter.h"

#include <algorithm>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/caption.h"
#include "toolkit/form.h"
#include "toolkit/text_editor.h"
#include "toolkit/utf8.h"

namespace tk {
namespace {

// Turns the properties of the forms into a grid of character cells. Compose fills the grid, has
// PaintForm draw each visible form over the ones before it, then adds an open menu and works out
// the caret. Within a form the order is background, frame, printed surface, controls, and each
// step overwrites what lies beneath. Canvas shifts relative positions to screen cells, clips them
// and stamps its current colour fallback on them, so SetFallback must come before the drawing it
// is meant for.
constexpr std::int16_t kFrameForeColor = 15;
constexpr std::int16_t kFillForeColor = 7;
constexpr std::int16_t kFillBackColor = 0;
constexpr std::int16_t kDisabledForeColor = 8;
constexpr char32_t kControlMenuBox[] = U"[-]";
constexpr std::int16_t kMenuWidth = 9;  // border, blank, "Close", blank, border

struct BoxChars {
  char32_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// A blank frame is still painted: its border cells get spaces in the frame's colours.
constexpr BoxChars kBlankBox{U' ', U' ', U' ', U' ', U' ', U' '};
constexpr BoxChars kSingleBox{U'\u250C', U'\u2510', U'\u2514', U'\u2518', U'\u2500', U'\u2502'};
constexpr BoxChars kDoubleBox{U'\u2554', U'\u2557', U'\u255A', U'\u255D', U'\u2550', U'\u2551'};

const BoxChars& CharsOf(FrameStyle style) {
  switch (style) {
    case FrameStyle::Single:
      return kSingleBox;
    case FrameStyle::Double:
      return kDoubleBox;
    case FrameStyle::Blank:
      break;
  }
  return kBlankBox;
}

// Draws into a rectangle of the grid; cells outside `clip` are not touched.
// Every cell drawn gets the fallback of what is being painted.
class Canvas {
 public:
  Canvas(CellGrid& grid, Rect clip, std::int16_t originLine, std::int16_t originColumn)
      : grid_(grid), clip_(clip), originLine_(originLine), originColumn_(originColumn) {}

  void SetFallback(ColorFallback fallback) { fallback_ = fallback; }

  // The sums are made in int and checked before narrowing, since a wrapped 16-bit position could
  // land inside the clip. A fallback already set in `cell` is replaced by the canvas's own.
  void Put(int line, int column, Cell cell) {
    cell.fallback = fallback_;
    const int atLine = originLine_ + line;
    const int atColumn = originColumn_ + column;
    if (atLine < 0 || atColumn < 0 || atLine > 0x7FFF || atColumn > 0x7FFF)
      return;
    const auto screenLine = static_cast<std::int16_t>(atLine);
    const auto screenColumn = static_cast<std::int16_t>(atColumn);
    if (clip_.Contains(screenLine, screenColumn))
      grid_.Set(screenLine, screenColumn, cell);
  }

  // The ranges exclude their ends, so a zero or negative height or width draws nothing.
  void Fill(int top, int left, int height, int width, Cell cell) {
    for (int line = top; line < top + height; ++line) {
      for (int column = left; column < left + width; ++column)
        Put(line, column, cell);
    }
  }

  bool Shows(int line, int column) const {
    const int atLine = originLine_ + line;
    const int atColumn = originColumn_ + column;
    return atLine >= clip_.top && atLine < clip_.top + clip_.height && atColumn >= clip_.left &&
           atColumn < clip_.left + clip_.width;
  }

 private:
  CellGrid& grid_;
  Rect clip_;
  std::int16_t originLine_;
  std::int16_t originColumn_;
  ColorFallback fallback_;
};

// The interior starts one cell in from the top left corner for each frame style, the blank one
// included.
Rect InteriorOf(const Form& form) {
  const Rect outer = form.Outer();
  return Rect{static_cast<std::int16_t>(outer.top + 1), static_cast<std::int16_t>(outer.left + 1),
              form.InteriorLines(), form.InteriorColumns()};
}

// Black text on light backgrounds, bright white on dark ones.
std::int16_t ButtonForeColor(std::int16_t back) {
  switch (back) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 8:
      return 15;
    // Back colour 3, which the message box gives its OK button, ends here and gets black text.
    default:
      return 0;
  }
}

// Both members have the same length, because PaintStyled reads them with one index.
struct StyledText {
  std::u32string chars;
  std::vector<std::uint8_t> attrs;
};

StyledText StyleCaption(std::string_view caption) {
  const Caption parsed = ParseCaption(caption);
  StyledText styled{parsed.shown, std::vector<std::uint8_t>(parsed.shown.size(), 0)};
  // The index counts positions in the shown text, not in the raw caption: "&Close" is shown as
  // "Close" with index 0. A negative index leaves all attributes at 0.
  if (parsed.accessIndex >= 0) {
    styled.attrs[static_cast<std::size_t>(parsed.accessIndex)] = kAttrUnderline;
  }
  return styled;
}

// Splits at line breaks ('\r', '\n', "\r\n") and wraps words to `width`;
// returns [begin, end) index pairs into the text.
std::vector<std::pair<std::size_t, std::size_t>> WrapLines(const std::u32string& text,
                                                           std::size_t width) {
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  std::size_t begin = 0;
  // With `<=` the loop also runs for empty text and once more after a trailing break: "" gives
  // (0,0), and "a\n" gives (0,1) and (2,2).
  while (begin <= text.size()) {
    std::size_t end = begin;
    while (end < text.size() && text[end] != U'\r' && text[end] != U'\n')
      ++end;
    std::size_t start = begin;
    // A width of 0 turns wrapping off; without that test `start` would never advance and the loop
    // would not end.
    while (end - start > width && width > 0) {
      std::size_t cut = start + width;
      // The search includes the position just past the width, so a word that fills the line
      // exactly stays whole: "hello world" at width 5 gives (0,5) and (6,11).
      std::size_t space = text.rfind(U' ', cut);
      // Blanks at or before `start` do not count, as they may belong to a line already stored. A
      // word with no usable blank is cut at the width: "abcdefgh" at width 3 gives (0,3), (3,6)
      // and (6,8).
      if (space != std::u32string::npos && space > start)
        cut = space;
      lines.emplace_back(start, cut);
      start = cut;
      // Blanks at the wrap point are dropped so that the next line does not begin with them. If
      // only blanks remain, the last pair is empty.
      while (start < end && text[start] == U' ')
        ++start;
    }
    lines.emplace_back(start, end);
    if (end == text.size())
      break;
    begin = end + 1;
    // Only '\r' followed by '\n' counts as one break; the reverse order gives an empty line
    // between the two.
    if (text[end] == U'\r' && begin < text.size() && text[begin] == U'\n')
      ++begin;
  }
  return lines;
}

void PaintStyled(Canvas& canvas, int line, int column, const StyledText& text, std::size_t begin,
                 std::size_t end, std::int16_t fg, std::int16_t bg) {
  for (std::size_t i = begin; i < end; ++i) {
    // Columns count from `begin`, so a wrapped line starts at `column` wherever it stands in the
    // text.
    canvas.Put(line, column + static_cast<int>(i - begin),
               Cell{text.chars[i], fg, bg, text.attrs[i]});
  }
}

void PaintLabel(Canvas& canvas, const Label& label) {
  canvas.Fill(label.top, label.left, label.height, label.width,
              Cell{U' ', label.foreColor, label.backColor, 0});
  const StyledText text = StyleCaption(label.caption);
  const auto width = static_cast<std::size_t>(std::max<std::int16_t>(label.width, 0));
  // A label of height 1 is cut at its width rather than wrapped, so a word that does not fit is
  // shown in part.
  const auto lines = label.height > 1 ? WrapLines(text.chars, width)
                                      : std::vector<std::pair<std::size_t, std::size_t>>{
                                            {0, std::min(width, text.chars.size())}};
  const auto fg = label.enabled ? label.foreColor : kDisabledForeColor;
  // Wrapped lines beyond the label's height are dropped.
  for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(label.height); ++i) {
    const auto [begin, end] = lines[i];
    // The cut matters for width 0, where WrapLines returns whole lines: begin + 0 then leaves
    // nothing to draw.
    PaintStyled(canvas, label.top + static_cast<int>(i), label.left, text, begin,
                std::min(end, begin + width), fg, label.backColor);
  }
}

// Selected text is reversed over the field's colours; where colour is missing
// it is underlined as well, since the fallback that marks the focused field
// may be reverse video already.
ColorFallback SelectionFallback(ColorFallback field) {
  return ColorFallback{field.eightColors, kAttrUnderline};
}

void PaintTextBox(Canvas& canvas, const TextBox& box, bool focused) {
  const auto fg = box.enabled ? box.foreColor : kDisabledForeColor;
  canvas.Fill(box.top, box.left, box.height, box.width, Cell{U' ', fg, box.backColor, 0});
  // The stored scroll position is only read here; painting does not bring the caret into view.
  const int scroll = TextEditor::Scroll(box);
  const int selectionEnd = box.SelStart() + box.SelLength();
  const auto& text = box.Text();
  for (int column = 0; column < box.width && scroll + column < static_cast<int>(text.size());
       ++column) {
    const int position = scroll + column;
    // The end of the selection is exclusive: start 5 and length 3 mark positions 5, 6 and 7. A
    // field without the focus shows no selection.
    const bool selected = focused && position >= box.SelStart() && position < selectionEnd;
    // Going through unsigned char keeps a byte of 0x80 or more in the range up to 0xFF where char
    // is signed; sign extension would give a huge code point.
    const auto ch =
        static_cast<char32_t>(static_cast<unsigned char>(text[static_cast<std::size_t>(position)]));
    canvas.SetFallback(selected ? SelectionFallback(box.fallback) : box.fallback);
    canvas.Put(box.top, box.left + column,
               Cell{ch, fg, box.backColor, selected ? kAttrReverse : std::uint8_t{0}});
  }
  // The last cell drawn may have been a selected one, so the field's own fallback is put back.
  canvas.SetFallback(box.fallback);
}

void PaintBox(Canvas& canvas, int top, int left, int height, int width, const BoxChars& box,
              std::int16_t fg, std::int16_t bg) {
  const int bottom = top + height - 1;
  const int right = left + width - 1;
  // The edges stop short of the corners, so for a box of at least 2 by 2 no cell is written twice.
  for (int column = left + 1; column < right; ++column) {
    canvas.Put(top, column, Cell{box.horizontal, fg, bg, 0});
    canvas.Put(bottom, column, Cell{box.horizontal, fg, bg, 0});
  }
  for (int line = top + 1; line < bottom; ++line) {
    canvas.Put(line, left, Cell{box.vertical, fg, bg, 0});
    canvas.Put(line, right, Cell{box.vertical, fg, bg, 0});
  }
  canvas.Put(top, left, Cell{box.topLeft, fg, bg, 0});
  canvas.Put(top, right, Cell{box.topRight, fg, bg, 0});
  canvas.Put(bottom, left, Cell{box.bottomLeft, fg, bg, 0});
  canvas.Put(bottom, right, Cell{box.bottomRight, fg, bg, 0});
}

// A button of 3 or more lines has a single-line border, a double one while it
// has the focus; the focused caption is bold and stands between "> " and " <"
// (both survive a monochrome terminal), or between ">" and "<" where the
// blanks leave no room inside the border ("About..." in 10 cells).
void PaintButton(Canvas& canvas, const CommandButton& button, bool focused) {
  const auto fg = button.enabled ? ButtonForeColor(button.backColor) : kDisabledForeColor;
  canvas.Fill(button.top, button.left, button.height, button.width,
              Cell{U' ', fg, button.backColor, 0});
  // The smallest bordered button keeps one line and two columns free for its caption.
  const bool bordered = button.height >= 3 && button.width >= 4;
  if (bordered) {
    PaintBox(canvas, button.top, button.left, button.height, button.width,
             focused ? kDoubleBox : kSingleBox, fg, button.backColor);
  }
  StyledText text = StyleCaption(button.caption);
  if (focused) {
    for (auto& attr : text.attrs)
      attr |= kAttrBold;
  }
  const int innerLeft = button.left + (bordered ? 1 : 0);
  const int innerRight = button.left + button.width - 1 - (bordered ? 1 : 0);
  const int room = innerRight - innerLeft + 1;
  const int length = static_cast<int>(text.chars.size());
  // Three lines put the caption on the middle one; two lines put it on the lower.
  const int line = button.top + button.height / 2;
  // A bordered button at left 10 and width 12 has inner columns 11 to 20, so "OK" starts at 11 +
  // (10 - 2) / 2 = 15. A caption longer than the room starts at the inner left edge.
  const int start = innerLeft + std::max(0, (room - length) / 2);
  // The inner max keeps the bounds of std::clamp in order when `room` is negative, and the result
  // can be cast to an unsigned type.
  const auto shown = static_cast<std::size_t>(std::clamp(length, 0, std::max(room, 0)));
  PaintStyled(canvas, line, start, text, 0, shown, fg, button.backColor);
  if (!focused)
    return;
  // The wide form is tried first. For 8 characters in inner columns 1 to 10, `start` is 2: gap 1
  // would need column 0 and fails, gap 0 uses columns 1 and 10. With 9 characters neither fits,
  // and the bold caption and any double border alone mark the focus.
  for (const int gap : {1, 0}) {
    const int before = start - 1 - gap;
    const int after = start + length + gap;
    if (before >= innerLeft && after <= innerRight) {
      canvas.Put(line, before, Cell{U'>', fg, button.backColor, kAttrBold});
      canvas.Put(line, after, Cell{U'<', fg, button.backColor, kAttrBold});
      return;
    }
  }
}

// The casts rely on Kind() naming the control's real type. A new kind needs its own case here, or
// it is not drawn.
void PaintControl(Canvas& canvas, const Control& control, bool focused) {
  switch (control.Kind()) {
    case ControlKind::Label:
      PaintLabel(canvas, static_cast<const Label&>(control));
      break;
    case ControlKind::TextBox:
      PaintTextBox(canvas, static_cast<const TextBox&>(control), focused);
      break;
    case ControlKind::CommandButton:
      PaintButton(canvas, static_cast<const CommandButton&>(control), focused);
      break;
  }
}

}  // namespace

void Painter::Compose(const Application& app, CellGrid& grid, CursorState& cursor) {
  const Cell fill{app.fillChar_, kFillForeColor, kFillBackColor, 0};
  if (grid.Lines() == app.textLines_ && grid.Columns() == kTextColumns) {
    grid.Fill(fill);
  } else {
    grid = CellGrid(app.textLines_, kTextColumns, fill);
  }
  const Form* top = app.TopForm();
  // While a control menu is open no control counts as focused: buttons lose their markers, text
  // fields their selection highlight, and CaretOf gets null.
  const Control* focused = app.menu_.form == nullptr ? app.Focused() : nullptr;
  for (const Form* form : app.forms_) {
    if (form->visible_)
      PaintForm(grid, *form, form == top, focused);
  }
  if (app.menu_.form != nullptr)
    PaintMenu(grid, app);
  cursor = CaretOf(focused);
  // CaretOf checks the caret against the form's interior only, and a form may reach beyond the
  // screen.
  if (!grid.Contains(cursor.line, cursor.column))
    cursor.visible = false;
}

void Painter::PaintForm(CellGrid& grid, const Form& form, bool active, const Control* focused) {
  const Rect outer = form.Outer();
  grid.FillRect(outer.top, outer.left, outer.height, outer.width,
                Cell{U' ', form.foreColor, form.backColor, 0, form.fallback});
  // Only the top form can take the application's frame colours, and only if it has a control box.
  // A MessageBox has none, so its frame keeps its own colours.
  const bool highlighted = active && form.controlBox;
  if (highlighted) {
    PaintFrame(grid, form,
               Cell{U' ', kFrameForeColor, form.app_.frameBackColor_, 0, form.app_.frameFallback_});
  } else {
    PaintFrame(grid, form, Cell{U' ', form.foreColor, form.backColor, 0, form.fallback});
  }
  // The surface comes before the controls, so a control covers text printed beneath it.
  PaintSurface(grid, form);
  const Rect interior = InteriorOf(form);
  // Origin and clip are the same rectangle: controls are placed relative to the interior and
  // cannot draw over the frame.
  Canvas canvas(grid, interior, interior.top, interior.left);
  for (const auto& control : form.controls_) {
    if (!control->visible)
      continue;
    canvas.SetFallback(control->fallback);
    PaintControl(canvas, *control, control.get() == focused);
  }
}

// Every cell of the frame is `style` with its own character.
void Painter::PaintFrame(CellGrid& grid, const Form& form, Cell style) {
  const Rect r = form.Outer();
  // Without this check `bottom` or `right` would lie before the first line or column of an empty
  // form.
  if (r.height <= 0 || r.width <= 0)
    return;
  const auto glyph = [style](char32_t ch) {
    Cell cell = style;
    cell.ch = ch;
    return cell;
  };
  const BoxChars& box = CharsOf(form.frame);
  const auto bottom = static_cast<std::int16_t>(r.top + r.height - 1);
  const auto right = static_cast<std::int16_t>(r.left + r.width - 1);
  // Both loops run over the corners as well, so the corner characters must be set after them.
  for (std::int16_t column = r.left; column <= right; ++column) {
    grid.Set(r.top, column, glyph(box.horizontal));
    grid.Set(bottom, column, glyph(box.horizontal));
  }
  for (std::int16_t line = r.top; line <= bottom; ++line) {
    grid.Set(line, r.left, glyph(box.vertical));
    grid.Set(line, right, glyph(box.vertical));
  }
  grid.Set(r.top, r.left, glyph(box.topLeft));
  grid.Set(r.top, right, glyph(box.topRight));
  grid.Set(bottom, r.left, glyph(box.bottomLeft));
  grid.Set(bottom, right, glyph(box.bottomRight));

  std::u32string title = DecodeUtf8(form.caption);
  // The added blanks keep the title apart from the frame line, and a blank frame has no line to
  // part it from.
  if (form.frame != FrameStyle::Blank && !title.empty())
    title = U" " + title + U" ";
  // "Hi" is padded to 4 characters and in a form 20 wide starts 8 columns from its left edge. A
  // title wider than the form starts to the left of it.
  const int start = r.left + (r.width - static_cast<int>(title.size())) / 2;
  for (std::size_t i = 0; i < title.size(); ++i) {
    const int column = start + static_cast<int>(i);
    // Keeps the corners intact; a title that is too long loses characters at both ends.
    if (column > r.left && column < right) {
      grid.Set(r.top, static_cast<std::int16_t>(column), glyph(title[i]));
    }
  }
  if (!form.controlBox)
    return;
  // Drawn after the title, so it covers the start of a long one. These three cells must match the
  // columns that OnControlMenuBox accepts.
  for (int i = 0; i < 3; ++i) {
    grid.Set(r.top, static_cast<std::int16_t>(r.left + 1 + i), glyph(kControlMenuBox[i]));
  }
}

void Painter::PaintSurface(CellGrid& grid, const Form& form) {
  const Rect interior = InteriorOf(form);
  Canvas canvas(grid, interior, interior.top, interior.left);
  canvas.SetFallback(form.fallback);
  // Surface and interior can differ in size, so only the part they share is read.
  const auto lines = std::min(interior.height, form.surface_.Lines());
  const auto columns = std::min(interior.width, form.surface_.Columns());
  // The form's blank background is already painted: only drawn characters remain.
  for (std::int16_t line = 0; line < lines; ++line) {
    const std::span<const Cell> row = form.surface_.Row(line);
    for (std::int16_t column = 0; column < columns; ++column) {
      // Only the character is taken from the stored cell. The colours are the form's present ones,
      // so a new foreColor also applies to text printed earlier.
      const char32_t ch = row[static_cast<std::size_t>(column)].ch;
      if (ch != U' ')
        canvas.Put(line, column, Cell{ch, form.foreColor, form.backColor, 0});
    }
  }
}

Rect Painter::MenuRect(const Form& form) {
  const Rect outer = form.Outer();
  // The menu hangs directly under the control-menu box and starts in the same column; its three
  // lines are border, item, border.
  return Rect{static_cast<std::int16_t>(outer.top + 1), static_cast<std::int16_t>(outer.left + 1),
              3, kMenuWidth};
}

bool Painter::OnControlMenuBox(const Form& form, std::int16_t line, std::int16_t column) {
  const Rect outer = form.Outer();
  // Covers the three cells after the corner: for a form at left 10 these are columns 11 to 13.
  return form.controlBox && line == outer.top && column >= outer.left + 1 &&
         column <= outer.left + 3;
}

void Painter::PaintMenu(CellGrid& grid, const Application& app) {
  // The form pointer is dereferenced unchecked, so a menu must be open; Compose tests this before
  // calling.
  const Rect r = MenuRect(*app.menu_.form);
  constexpr std::int16_t fg = 0;
  constexpr std::int16_t bg = 7;
  // The clip is the whole grid and not the form's interior, so the menu is drawn in full even over
  // a form smaller than itself.
  Canvas canvas(grid, Rect{0, 0, grid.Lines(), grid.Columns()}, r.top, r.left);
  canvas.Fill(0, 0, r.height, r.width, Cell{U' ', fg, bg, 0});
  for (int column = 1; column < r.width - 1; ++column) {
    canvas.Put(0, column, Cell{kSingleBox.horizontal, fg, bg, 0});
    canvas.Put(2, column, Cell{kSingleBox.horizontal, fg, bg, 0});
  }
  canvas.Put(0, 0, Cell{kSingleBox.topLeft, fg, bg, 0});
  canvas.Put(0, r.width - 1, Cell{kSingleBox.topRight, fg, bg, 0});
  canvas.Put(1, 0, Cell{kSingleBox.vertical, fg, bg, 0});
  canvas.Put(1, r.width - 1, Cell{kSingleBox.vertical, fg, bg, 0});
  canvas.Put(2, 0, Cell{kSingleBox.bottomLeft, fg, bg, 0});
  canvas.Put(2, r.width - 1, Cell{kSingleBox.bottomRight, fg, bg, 0});
  const StyledText item = StyleCaption("&Close");
  // The reversed bar spans all seven inner cells, not just the word.
  canvas.Fill(1, 1, 1, r.width - 2, Cell{U' ', fg, bg, kAttrReverse});
  for (std::size_t i = 0; i < item.chars.size(); ++i) {
    canvas.Put(
        1, 2 + static_cast<int>(i),
        Cell{item.chars[i], fg, bg, static_cast<std::uint8_t>(item.attrs[i] | kAttrReverse)});
  }
}

CursorState Painter::CaretOf(const Control* focused) {
  if (focused == nullptr || focused->Kind() != ControlKind::TextBox)
    return CursorState{};
  const auto& box = static_cast<const TextBox&>(*focused);
  // The caret's column within the field: caret 7 with scroll 2 gives 5, which for box.left 3 and
  // interior.left 5 is screen column 13.
  const int column = TextEditor::Caret(box) - TextEditor::Scroll(box);
  const Rect interior = InteriorOf(box.Owner());
  // A field of width 0 or less is treated as one cell wide, the same minimum that
  // TextEditor::ScrollIntoView uses.
  if (column < 0 || column >= std::max<int>(box.width, 1))
    return CursorState{};
  const int line = interior.top + box.top;
  const int screenColumn = interior.left + box.left + column;
  // A caret in a part of the field that the interior clips keeps its position but is marked as not
  // visible.
  const bool inside = box.top >= 0 && box.top < interior.height && box.left + column >= 0 &&
                      box.left + column < interior.width;
  return CursorState{static_cast<std::int16_t>(line), static_cast<std::int16_t>(screenColumn),
                     inside};
}

CellGrid Painter::Notice(TerminalSize size, std::string_view message) {
  CellGrid grid(size.lines, size.columns, Cell{U' ', kFillForeColor, kFillBackColor, 0});
  const std::u32string text = DecodeUtf8(message);
  // At least 1, because WrapLines does not wrap at width 0.
  const auto width = static_cast<std::size_t>(std::max<std::int16_t>(size.columns, 1));
  const auto lines = WrapLines(text, width);
  const int first = std::max(0, (size.lines - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto [begin, end] = lines[i];
    const int length = static_cast<int>(std::min(end - begin, width));
    // Each line is centred by itself: 20 characters in 80 columns start at column 30.
    const int start = std::max(0, (size.columns - length) / 2);
    for (int k = 0; k < length; ++k) {
      grid.Set(static_cast<std::int16_t>(first + static_cast<int>(i)),
               static_cast<std::int16_t>(start + k),
               Cell{text[begin + static_cast<std::size_t>(k)], kFillForeColor, kFillBackColor, 0});
    }
  }
  return grid;
}

}  // namespace tk

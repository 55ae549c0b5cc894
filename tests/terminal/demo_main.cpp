// SPDX-License-Identifier: MIT
// A small program on the real terminal backend for the end-to-end tests.
// By default it echoes typed keys, reports the last event and the terminal
// size, and shows a notice while the terminal is too small; Ctrl+G rings the
// bell and Ctrl+C ends it. With --form yes it runs a tiny toolkit form instead: a text field, a
// button that copies the field into a label, and the toolkit's own loop.
//   terminal_demo [--throw-on CHAR] [--hide-cursor yes] [--form yes]

#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "terminal/curses_backend.h"
#include "toolkit/application.h"
#include "toolkit/form.h"
#include "toolkit/utf8.h"

namespace {

// The demo screen is drawn at exactly this size, however large the terminal is. The notice in Draw
// spells the numbers out as "need 40 x 12" and has to change with them.
constexpr std::int16_t kMinLines = 12;
constexpr std::int16_t kMinColumns = 40;
// Toolkit colour numbers, not curses ones: light grey, yellow and magenta.
constexpr std::int16_t kFormBack = 7;
constexpr std::int16_t kFieldBack = 14;
constexpr std::int16_t kTitleBack = 5;
// Without colour the title line is reversed and the field reversed and bold.
constexpr tk::ColorFallback kTitleFallback{.monochrome = tk::kAttrReverse};
constexpr tk::ColorFallback kFieldFallback{.monochrome = tk::kAttrReverse | tk::kAttrBold};

struct Options {
  // 0 means that no character makes the demo fail.
  char32_t throwOn = 0;
  bool hideCursor = false;
  bool form = false;
};

// Reads names and values in pairs. A last name without a value is ignored, and an unknown name is
// skipped together with its value.
Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    // Only the first byte of the value counts, so the character has to be ASCII.
    if (name == "--throw-on")
      options.throwOn = static_cast<unsigned char>(argv[i + 1][0]);
    if (name == "--form")
      options.form = std::string(argv[i + 1]) == "yes";
    if (name == "--hide-cursor")
      options.hideCursor = std::string(argv[i + 1]) == "yes";
  }
  return options;
}

std::string Utf8(char32_t ch) {
  std::string out;
  tk::AppendUtf8(out, ch);
  return out;
}

// The enumerator's value is the index, so the names must stay in the order of tk::Key. "F" stands
// alone because Describe appends the key's number from `ch`.
const char* KeyName(tk::Key key) {
  constexpr const char* kNames[] = {"Char",   "Enter",  "Escape",   "Tab", "Backspace", "Delete",
                                    "Insert", "Left",   "Right",    "Up",  "Down",      "Home",
                                    "End",    "PageUp", "PageDown", "F",   "Unknown"};
  return kNames[static_cast<int>(key)];
}

std::string Describe(const tk::Event& event) {
  if (const auto* key = std::get_if<tk::KeyEvent>(&event)) {
    std::string text = std::string("key ") + KeyName(key->key);
    if (key->key == tk::Key::Char && key->ch >= 32)
      text += " '" + Utf8(key->ch) + "'";
    if (key->key == tk::Key::Function)
      text += std::to_string(key->ch);
    return text + " shift " + std::to_string(key->shift);
  }
  if (const auto* mouse = std::get_if<tk::MouseEvent>(&event)) {
    return std::string("mouse ") + (mouse->pressed ? "press" : "release") + " line " +
           std::to_string(mouse->line) + " column " + std::to_string(mouse->column);
  }
  if (const auto* resize = std::get_if<tk::ResizeEvent>(&event)) {
    return "resize " + std::to_string(resize->columns) + "x" + std::to_string(resize->lines);
  }
  if (const auto* paste = std::get_if<tk::PasteEvent>(&event)) {
    std::string text;
    for (const char32_t ch : paste->text)
      text += ch >= 32 ? Utf8(ch) : "^" + std::string(1, static_cast<char>(ch + 64));
    return "paste '" + text + "'";
  }
  if (std::holds_alternative<tk::RedrawEvent>(event))
    return "redraw";
  return "quit";
}

void DrawBox(tk::CellGrid& grid, std::int16_t lines, std::int16_t columns) {
  const tk::Cell corner{U'\u2554', 0, kFormBack, 0};
  grid.Set(1, 0, corner);
  grid.Set(1, static_cast<std::int16_t>(columns - 1), tk::Cell{U'\u2557', 0, kFormBack, 0});
  grid.Set(static_cast<std::int16_t>(lines - 1), 0, tk::Cell{U'\u255A', 0, kFormBack, 0});
  grid.Set(static_cast<std::int16_t>(lines - 1), static_cast<std::int16_t>(columns - 1),
           tk::Cell{U'\u255D', 0, kFormBack, 0});
  for (std::int16_t column = 1; column + 1 < columns; ++column) {
    grid.Set(1, column, tk::Cell{U'\u2550', 0, kFormBack, 0});
    grid.Set(static_cast<std::int16_t>(lines - 1), column, tk::Cell{U'\u2550', 0, kFormBack, 0});
  }
  for (std::int16_t line = 2; line + 1 < lines; ++line) {
    grid.Set(line, 0, tk::Cell{U'\u2551', 0, kFormBack, 0});
    grid.Set(line, static_cast<std::int16_t>(columns - 1), tk::Cell{U'\u2551', 0, kFormBack, 0});
  }
}

struct DemoState {
  std::u32string typed;
  std::string lastEvent = "none";
};

// Paints the whole grid anew from `state` on every call, so nothing of an earlier frame or size
// has to be erased. The order matters: later calls paint over earlier ones.
tk::CursorState Draw(tk::CellGrid& grid, tk::TerminalSize size, const DemoState& state) {
  grid.Resize(size.lines, size.columns);
  if (size.lines < kMinLines || size.columns < kMinColumns) {
    grid.Fill(tk::Cell{U' ', 15, 4, 0});
    grid.PutText(0, 0, "Terminal too small", 15, 4);
    grid.PutText(1, 0, "need 40 x 12", 15, 4);
    return {};
  }
  // Covers the whole terminal first; what lies outside the 40 x 12 area keeps this pattern.
  grid.Fill(tk::Cell{U'\u2591', 7, 1, 0});
  const std::int16_t lines = kMinLines;
  const std::int16_t columns = kMinColumns;
  grid.FillRect(0, 0, lines, columns, tk::Cell{U' ', 0, kFormBack, 0});
  grid.FillRect(0, 0, 1, columns, tk::Cell{U' ', 15, kTitleBack, 0, kTitleFallback});
  grid.PutText(0, 1, "Terminal demo", 15, kTitleBack, 0, kTitleFallback);
  DrawBox(grid, lines, columns);
  grid.PutText(3, 2, "Typed:", 0, kFormBack);
  // Colours all 28 cells of the field, columns 9 to 36, so that it shows even with nothing typed.
  grid.FillRect(3, 9, 1, 28, tk::Cell{U' ', 0, kFieldBack, 0, kFieldFallback});
  std::string typed;
  for (char32_t ch : state.typed)
    tk::AppendUtf8(typed, ch);
  grid.PutText(3, 9, typed, 0, kFieldBack, 0, kFieldFallback);
  grid.PutText(5, 2, "Last: " + state.lastEvent, 0, kFormBack);
  grid.PutText(7, 2, "Size: " + std::to_string(size.columns) + "x" + std::to_string(size.lines), 0,
               kFormBack);
  // Keeps the caret inside the field: column 9 with nothing typed, and column 36 from 27
  // characters on.
  const auto caret = static_cast<std::int16_t>(9 + std::min<std::size_t>(state.typed.size(), 27));
  return {3, caret, true};
}

bool IsCtrlC(const tk::Event& event) {
  constexpr char32_t kCtrlC = 3;
  const auto* key = std::get_if<tk::KeyEvent>(&event);
  return key != nullptr && key->key == tk::Key::Char && key->ch == kCtrlC;
}

// Records every event it gets before looking at its kind, so mouse and resize events also show up
// in the next frame, though only keys go further.
void Apply(const tk::Event& event, DemoState& state, const Options& options, tk::Backend& backend) {
  state.lastEvent = Describe(event);
  const auto* key = std::get_if<tk::KeyEvent>(&event);
  if (key == nullptr)
    return;
  if (options.throwOn != 0 && key->key == tk::Key::Char && key->ch == options.throwOn) {
    // Nothing in the demo catches this, so it ends the program through std::terminate.
    throw std::runtime_error("demo: asked to fail");
  }
  constexpr char32_t kCtrlG = 7;
  if (key->key == tk::Key::Char && key->ch == kCtrlG)
    backend.Bell();
  // A character with a shift state other than 0 is shown as the last event but not added to the
  // text.
  if (key->key == tk::Key::Char && key->shift == 0)
    state.typed += key->ch;
  if (key->key == tk::Key::Backspace && !state.typed.empty())
    state.typed.pop_back();
}

// Without colour an unfocused field is underlined and a focused one reversed and bold, so the two
// still differ.
constexpr tk::Background kInputBack{11, {.monochrome = tk::kAttrUnderline}};
constexpr tk::Background kFocusedInputBack{kFieldBack, kFieldFallback};

// Add creates the controls and the form keeps references to them. The handlers capture `this`, so
// they work on the form's own controls and counter and must not run after it is gone.
class DemoForm : public tk::Form {
 public:
  explicit DemoForm(tk::Application& app)
      : Form(app),
        lblText(Add<tk::Label>("lblText")),
        txtInput(Add<tk::TextBox>("txtInput")),
        cmdPress(Add<tk::CommandButton>("cmdPress")),
        lblResult(Add<tk::Label>("lblResult")) {
    caption = "Terminal demo";
    windowState = tk::WindowState::Maximized;
    Place(lblText, 1, 1, 6, 0);
    lblText.caption = "&Text:";
    Place(txtInput, 1, 8, 20, 1);
    txtInput.SetBackground(kInputBack);
    Place(cmdPress, 3, 8, 12, 2);
    cmdPress.height = 3;
    cmdPress.caption = "&Press";
    Place(lblResult, 7, 1, 60, 3);
    lblResult.caption = "Presses: 0";
    // The field is read at the moment of the press: with "ab" typed, the first press shows
    // "Presses: 1 text: ab".
    cmdPress.onClick = [this] {
      ++presses_;
      lblResult.caption = "Presses: " + std::to_string(presses_) + " text: " + txtInput.Text();
    };
    txtInput.onGotFocus = [this] { txtInput.SetBackground(kFocusedInputBack); };
    txtInput.onLostFocus = [this] { txtInput.SetBackground(kInputBack); };
    onLoad = [this] { SetFocus(txtInput); };
  }

  tk::Label& lblText;
  tk::TextBox& txtInput;
  tk::CommandButton& cmdPress;
  tk::Label& lblResult;

 private:
  // Leaves the height alone; the button sets its own afterwards.
  static void Place(tk::Control& control, std::int16_t line, std::int16_t column,
                    std::int16_t width, std::int16_t tabIndex) {
    control.top = line;
    control.left = column;
    control.width = width;
    control.tabIndex = tabIndex;
  }

  int presses_ = 0;
};

int RunForm(tk::Backend& backend) {
  tk::Application app(backend);
  app.SetProgramName("Terminal demo");
  // Declared after `app`, which it is built on, and therefore destroyed before it.
  DemoForm form(app);
  return app.Run(form);
}

// The backend is a local object, so the form and the echo loop both finish with it before main
// gets the status. When it cannot be opened, the reason goes to stderr and the status is 1.
int RunDemo(const Options& options) {
  std::string error;
  auto backend = term::CursesBackend::Open(error);
  if (!backend) {
    std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
    return 1;
  }
  if (options.form)
    return RunForm(*backend);
  DemoState state;
  tk::CellGrid grid;
  for (;;) {
    tk::CursorState cursor = Draw(grid, backend->Size(), state);
    // The option can only hide the cursor; it does not show one that Draw left invisible.
    cursor.visible = cursor.visible && !options.hideCursor;
    backend->Present(grid, cursor);
    const auto event = backend->NextEvent(-1);
    // No event is not the end: the loop draws again and waits for the next one.
    if (!event)
      continue;
    // Checked before Apply, so these events are neither shown nor able to trigger the requested
    // failure.
    if (std::holds_alternative<tk::QuitEvent>(*event) || IsCtrlC(*event))
      break;
    Apply(*event, state, options, *backend);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before curses starts, which takes the character encoding from the locale;
  // otherwise the box characters would not come out as UTF-8.
  std::setlocale(LC_ALL, "");
  const int status = RunDemo(ParseOptions(argc, argv));
  // Comes after RunDemo, when the backend has been destroyed; the status is returned only if this
  // call comes back.
  term::CursesBackend::EndByQuitSignal();
  return status;
}

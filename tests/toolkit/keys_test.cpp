// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "demo_form.h"

namespace tk::testing {
namespace {

using Log = std::vector<std::string>;

// Follows single keys from the virtual screen to the focused control. In a text field a character
// key first runs the key-press handler, then edits with whatever code the handler left, and last
// sends a key-up. Cursor keys edit without a key press, while buttons, default and cancel buttons
// and access keys take keys for themselves. The tables hold one key per row and each row gets a
// fresh harness, so no text, focus or log carries over.
struct PressCase {
  const char* name;
  KeyEvent key;
  std::int16_t expectedCode;
};

// Codes are 16-bit signed, so a character beyond that range arrives as the largest value, 0x7FFF.
constexpr PressCase kPressCases[] = {
    {"letter", {Key::Char, U'a', 0}, 97},
    {"digit", {Key::Char, U'7', 0}, 55},
    {"blank", {Key::Char, U' ', 0}, 32},
    {"enter without default button", {Key::Enter, 0, 0}, 13},
    {"esc without cancel button", {Key::Escape, 0, 0}, 27},
    {"backspace key", {Key::Backspace, 0, 0}, 8},
    {"control character", {Key::Char, 0x01, kCtrlMask}, 1},
    {"non-ASCII character", {Key::Char, 0xE9, 0}, 0xE9},
    {"character beyond 16 bits", {Key::Char, 0x1F600, 0}, 0x7FFF},
};

TEST(Keys, KeyPressReceivesTheCharacterCode) {
  for (const PressCase& c : kPressCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.StartInName();
    // Without this each log would also hold a key-up entry.
    h.form.txtName.onKeyUp = nullptr;
    h.screen.Push(c.key);
    h.Run();
    EXPECT_EQ(h.form.log, (Log{"press txtName " + std::to_string(c.expectedCode)}));
  }
}

TEST(Keys, CodeLeftByHandlerDecidesTheEdit) {
  Harness h;
  h.StartInName();
  h.form.txtName.onKeyPress = [](std::int16_t& code) {
    if (code == 'x')
      code = 0;  // discarded
    if (code == 'u')
      code = 'U';  // replaced
    if (code == 'q')
      code = 13;  // a code that edits nothing
  };
  // "a" is inserted, "x" becomes 0 and is dropped, "u" goes in as "U", "q" becomes 13 and edits
  // nothing, and "b" is inserted: "aUb", with the caret at 3.
  h.screen.Type("axuqb");
  h.Run();
  EXPECT_EQ(h.form.txtName.Text(), "aUb");
  EXPECT_EQ(h.form.txtName.SelStart(), 3);
}

// These codes do reach the key-press handler, but the field inserts none of them, even if the
// handler leaves them as they are.
TEST(Keys, NonPrintableCodesChangeNothing) {
  Harness h;
  h.StartInName();
  h.form.txtName.SetText("ab");
  h.form.txtName.SetSelStart(2);
  h.screen.Push(KeyEvent{Key::Char, 0xE9, 0});
  h.screen.Push(KeyEvent{Key::Char, 0x01, kCtrlMask});
  h.screen.Press(Key::Enter);
  h.screen.Press(Key::Escape);
  h.Run();
  EXPECT_EQ(h.form.txtName.Text(), "ab");
}

struct EditCase {
  const char* name;
  const char* text;
  std::int16_t selStart;
  std::int16_t selLength;
  KeyEvent key;
  const char* expectedText;
  // Compared with selection start plus length, which is the caret position when nothing is
  // selected. In the last two rows the selection stays: 2 + 1 = 3.
  std::int16_t expectedCaret;
};

constexpr EditCase kEditCases[] = {
    {"left", "abcd", 2, 0, {Key::Left, 0, 0}, "abcd", 1},
    {"left at start", "abcd", 0, 0, {Key::Left, 0, 0}, "abcd", 0},
    {"left collapses selection to its start", "abcd", 1, 2, {Key::Left, 0, 0}, "abcd", 1},
    {"right", "abcd", 2, 0, {Key::Right, 0, 0}, "abcd", 3},
    {"right at end", "abcd", 4, 0, {Key::Right, 0, 0}, "abcd", 4},
    {"right collapses selection to its end", "abcd", 1, 2, {Key::Right, 0, 0}, "abcd", 3},
    {"home", "abcd", 3, 0, {Key::Home, 0, 0}, "abcd", 0},
    {"end", "abcd", 1, 0, {Key::End, 0, 0}, "abcd", 4},
    {"delete after caret", "abcd", 1, 0, {Key::Delete, 0, 0}, "acd", 1},
    {"delete at end", "abcd", 4, 0, {Key::Delete, 0, 0}, "abcd", 4},
    {"delete selection", "abcd", 1, 2, {Key::Delete, 0, 0}, "ad", 1},
    {"backspace before caret", "abcd", 2, 0, {Key::Backspace, 0, 0}, "acd", 1},
    {"backspace at start", "abcd", 0, 0, {Key::Backspace, 0, 0}, "abcd", 0},
    {"backspace selection", "abcd", 0, 4, {Key::Backspace, 0, 0}, "", 0},
    {"typing replaces selection", "abcd", 1, 2, {Key::Char, U'x', 0}, "axd", 2},
    {"typing inserts at caret", "abcd", 1, 0, {Key::Char, U'x', 0}, "axbcd", 2},
    {"up edits nothing", "abcd", 2, 1, {Key::Up, 0, 0}, "abcd", 3},
    {"down edits nothing", "abcd", 2, 1, {Key::Down, 0, 0}, "abcd", 3},
};

TEST(Keys, EditingKeysActOnTheFocusedField) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.StartInName();
    h.form.txtName.SetText(c.text);
    h.form.txtName.SetSelStart(c.selStart);
    h.form.txtName.SetSelLength(c.selLength);
    h.screen.Push(c.key);
    h.Run();
    EXPECT_EQ(h.form.txtName.Text(), c.expectedText);
    EXPECT_EQ(h.form.txtName.SelStart() + h.form.txtName.SelLength(), c.expectedCaret);
  }
}

TEST(Keys, CursorAndArrowKeysSendNoKeyPress) {
  Harness h;
  h.StartInName();
  h.form.txtName.SetText("abc");
  for (Key key : {Key::Left, Key::Right, Key::Home, Key::End, Key::Delete, Key::Up, Key::Down}) {
    h.screen.Press(key);
  }
  h.Run();
  for (const std::string& entry : h.form.log)
    EXPECT_EQ(entry.rfind("press", 0), std::string::npos);
  // Seven keys, one key-up each, and nothing else.
  EXPECT_EQ(h.form.log.size(), 7u);
}

struct UpCase {
  const char* name;
  KeyEvent key;
  std::int16_t expectedCode;
};

// Key-up codes name keys, not characters: "a" gives 65 like "A". The character "(" is 40, the key
// code of Down, so it must be reported as the 9 key, 57; likewise "&" is 38, the code of Up, and
// is reported as 55.
constexpr UpCase kUpCases[] = {
    {"enter", {Key::Enter, 0, 0}, 13},
    {"escape", {Key::Escape, 0, 0}, 27},
    {"backspace", {Key::Backspace, 0, 0}, 8},
    {"space", {Key::Char, U' ', 0}, 32},
    {"end", {Key::End, 0, 0}, 35},
    {"home", {Key::Home, 0, 0}, 36},
    {"left", {Key::Left, 0, 0}, 37},
    {"up", {Key::Up, 0, 0}, 38},
    {"right", {Key::Right, 0, 0}, 39},
    {"down", {Key::Down, 0, 0}, 40},
    {"insert", {Key::Insert, 0, 0}, 45},
    {"delete", {Key::Delete, 0, 0}, 46},
    {"digit 0", {Key::Char, U'0', 0}, 48},
    {"digit 9", {Key::Char, U'9', 0}, 57},
    {"lower a", {Key::Char, U'a', 0}, 65},
    {"upper Z", {Key::Char, U'Z', kShiftMask}, 90},
    {"comma", {Key::Char, U',', 0}, 188},
    {"open parenthesis is not Down", {Key::Char, U'(', 0}, 57},
    {"ampersand is not Up", {Key::Char, U'&', 0}, 55},
    {"F1", {Key::Function, 1, 0}, 112},
    {"F12", {Key::Function, 12, 0}, 123},
    {"page up", {Key::PageUp, 0, 0}, 33},
};

TEST(Keys, KeyUpCarriesTheKeyCodeAndShiftState) {
  for (const UpCase& c : kUpCases) {
    SCOPED_TRACE(c.name);
    Harness h;
    h.StartInName();
    h.form.txtName.onKeyPress = nullptr;
    h.screen.Push(c.key);
    h.Run();
    EXPECT_EQ(h.form.log, (Log{"up txtName " + std::to_string(c.expectedCode) + " " +
                               std::to_string(c.key.shift)}));
  }
}

// Shift counts 1, Ctrl 2 and Alt 4 in the last number of each entry.
TEST(Keys, KeyUpCarriesModifierBits) {
  Harness h;
  h.StartInName();
  h.screen.Press(Key::Up, kShiftMask);
  h.screen.Press(Key::Down, kCtrlMask);
  h.screen.Press(Key::Down, kAltMask);
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"up txtName 38 1", "up txtName 40 2", "up txtName 40 4"}));
}

// Tab is pressed in txtName, but the focus moves before the key-up is sent.
TEST(Keys, KeyUpGoesToTheControlFocusedAfterTheKey) {
  Harness h;
  h.StartInName();
  h.screen.Type("\t");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got txtCount", "up txtCount 9 0"}));
}

TEST(Keys, KeyUpAfterTheKeyPressHandling) {
  Harness h;
  h.StartInName();
  h.screen.Type("a");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"press txtName 97", "up txtName 65 0"}));
  EXPECT_EQ(h.form.txtName.Text(), "a");
}

// The button turns both keys into a click, so no "press" entry appears; the key-up still follows.
TEST(Keys, EnterAndSpaceOnFocusedButtonClickIt) {
  Harness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdGo); };
  h.app.Start(h.form);
  h.form.log.clear();
  h.screen.Press(Key::Enter);
  h.screen.Type(" ");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"click cmdGo", "up cmdGo 13 0", "click cmdGo", "up cmdGo 32 0"}));
}

// The buttons are clicked without taking the focus. The field therefore gets both key-ups, but no
// key press, since the buttons consumed the keys.
TEST(Keys, EnterPressesDefaultButtonAndEscTheCancelButton) {
  Harness h;
  h.StartInName();
  h.form.cmdGo.isDefault = true;
  h.form.cmdQuit.isCancel = true;
  h.screen.Press(Key::Enter);
  h.screen.Press(Key::Escape);
  h.Run();
  EXPECT_EQ(h.form.log,
            (Log{"click cmdGo", "up txtName 13 0", "click cmdQuit", "up txtName 27 0"}));
  EXPECT_EQ(h.Focus(), "txtName");
}

// A default button that cannot be seen must not catch Enter, so the field gets its ordinary key
// press.
TEST(Keys, HiddenDefaultButtonLeavesEnterToTheField) {
  Harness h;
  h.StartInName();
  h.form.cmdGo.isDefault = true;
  h.form.cmdGo.visible = false;
  h.form.txtName.onKeyUp = nullptr;
  h.screen.Press(Key::Enter);
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"press txtName 13"}));
}

TEST(Keys, AltLetterOfLabelMovesFocusToNextTabStop) {
  Harness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdQuit); };
  h.app.Start(h.form);
  h.form.log.clear();
  h.screen.Alt('o');  // "C&ount:" stands before txtCount
  h.Run();
  EXPECT_EQ(h.Focus(), "txtCount");
  // The label passes the focus on to the next tab stop. Keys used as access keys send no key-up,
  // neither here nor in the access-key tests below.
  EXPECT_EQ(h.form.log, (Log{"lost cmdQuit", "got txtCount"}));
}

TEST(Keys, AltLetterOfButtonFocusesAndClicksIt) {
  Harness h;
  h.StartInName();
  // The caption is "&Go"; the capital shows that case is ignored.
  h.screen.Alt('G');
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got cmdGo", "click cmdGo"}));
}

// The click depends on the button really getting the focus. Here the lost handler pulls it back,
// so cmdGo is neither focused nor clicked.
TEST(Keys, AccessKeyRedirectedFocusDoesNotClick) {
  Harness h;
  h.StartInName();
  h.form.txtName.onLostFocus = [&] {
    h.form.log.push_back("lost txtName");
    h.form.SetFocus(h.form.txtName);
  };
  h.screen.Alt('g');
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost txtName", "got txtName"}));
  EXPECT_EQ(h.Focus(), "txtName");
}

TEST(Keys, PlainLetterIsAnAccessKeyOnlyOnAFocusedButton) {
  Harness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdGo); };
  h.app.Start(h.form);
  h.form.log.clear();
  h.screen.Type("q");
  h.Run();
  EXPECT_EQ(h.form.log, (Log{"lost cmdGo", "got cmdQuit", "click cmdQuit"}));

  // The request takes effect before the next key is handled, so the "g" lands in the field as text
  // instead of clicking cmdGo.
  h.form.SetFocus(h.form.txtName);
  h.screen.Type("g");
  h.Run();
  EXPECT_EQ(h.form.txtName.Text(), "g");
  EXPECT_EQ(h.Focus(), "txtName");
}

// A control character on a button is a key nothing takes: it rings the bell;
// in a text field the key-press handler sees it and decides.
TEST(Keys, ControlCharacterOnAButtonRingsTheBellOnly) {
  Harness h;
  h.form.onLoad = [&] { h.form.SetFocus(h.form.cmdGo); };
  h.app.Start(h.form);
  h.form.log.clear();
  h.screen.Push(KeyEvent{Key::Char, 3, kCtrlMask});  // Ctrl+C
  h.screen.Push(KeyEvent{Key::Char, 7, kCtrlMask});  // Ctrl+G
  h.Run();
  EXPECT_EQ(h.screen.BellCount(), 2);
  // The key-up names the letter key: 3 + 64 = 67 for C and 7 + 64 = 71 for G, each with the Ctrl
  // bit 2.
  EXPECT_EQ(h.form.log, (Log{"up cmdGo 67 2", "up cmdGo 71 2"}));
  EXPECT_EQ(h.Focus(), "cmdGo");

  h.form.SetFocus(h.form.txtName);
  h.screen.Push(KeyEvent{Key::Char, 3, kCtrlMask});
  h.Run();
  // Still 2 from the button: the field took the key, so there was no third ring.
  EXPECT_EQ(h.screen.BellCount(), 2);
  EXPECT_EQ(h.form.log.back(), "up txtName 67 2");
  EXPECT_EQ(h.form.log.at(h.form.log.size() - 2), "press txtName 3");
}

// A disabled button does not even draw the focus away from the field.
TEST(Keys, AccessKeyOfDisabledButtonDoesNothing) {
  Harness h;
  h.StartInName();
  h.form.cmdGo.enabled = false;
  h.screen.Alt('g');
  h.Run();
  EXPECT_TRUE(h.form.log.empty());
  EXPECT_EQ(h.Focus(), "txtName");
}

}  // namespace
}  // namespace tk::testing

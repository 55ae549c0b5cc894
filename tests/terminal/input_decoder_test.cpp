// SPDX-License-Identifier: MIT
#include "terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/utf8.h"

namespace term {
namespace {

using tk::Key;
using tk::KeyEvent;

// Function-key codes stand for themselves here; their names come from a
// table as curses' keyname() would give them.
constexpr std::int32_t kCodeLeft = 260;
constexpr std::int32_t kCodeBackTab = 353;
constexpr std::int32_t kCodeBackspace = 263;
constexpr std::int32_t kCodeShiftUp = 337;
constexpr std::int32_t kCodeShiftDown = 336;
constexpr std::int32_t kCodeEnter = 343;
constexpr std::int32_t kCodeF1 = 265;
constexpr std::int32_t kCodeF14 = 278;
constexpr std::int32_t kCodeDelete = 330;
constexpr std::int32_t kCodeCtrlUp = 571;
constexpr std::int32_t kCodeAltLeft = 548;
constexpr std::int32_t kCodeShiftCtrlRight = 566;
constexpr std::int32_t kCodeResize = 410;
constexpr std::int32_t kCodeMouse = 409;
// Has no entry in kNames, so the name lookup comes back empty and the key must decode to nothing.
constexpr std::int32_t kCodeUnnamed = 999;

const std::map<std::int32_t, std::string> kNames = {
    {kCodeLeft, "KEY_LEFT"},     {kCodeBackTab, "KEY_BTAB"}, {kCodeBackspace, "KEY_BACKSPACE"},
    {kCodeShiftUp, "KEY_SR"},    {kCodeShiftDown, "KEY_SF"}, {kCodeEnter, "KEY_ENTER"},
    {kCodeF1, "KEY_F(1)"},       {kCodeF14, "KEY_F(14)"},    {kCodeDelete, "KEY_DC"},
    {kCodeCtrlUp, "kUP5"},       {kCodeAltLeft, "kLFT3"},    {kCodeShiftCtrlRight, "kRIT6"},
    {kCodeResize, "KEY_RESIZE"}, {kCodeMouse, "KEY_MOUSE"},
};

// An ordinary input: the false says that the number is a byte or character and not a function-key
// code.
RawInput Char(char32_t ch) {
  return RawInput{false, static_cast<std::int32_t>(ch)};
}
RawInput FKey(std::int32_t code) {
  return RawInput{true, code};
}

// A scripted terminal: the look-ahead hands out the queued inputs, the mouse
// callback the queued reports (once, as curses does).
class ScriptedTerminal {
 public:
  // Front is next. Tests that do not care about pauses push here directly.
  std::deque<RawInput> pending;
  std::vector<MouseReport> mouseReports;
  tk::TerminalSize size{24, 80};

  void Queue(std::string_view bytes) {
    for (const char byte : bytes)
      pending.push_back(RawInput{false, static_cast<unsigned char>(byte)});
  }
  // The bytes queued next arrive `milliseconds` after those before them.
  void QueueAfterPause(int milliseconds, std::string_view bytes) {
    // Keyed by the position in the whole stream, which stays valid while inputs are taken. For
    // ESC, then "]5" after 100 ms, then "x" after 400 ms, the entries are 0 at position 0, 100 at
    // 1 and 400 at 3.
    pauses[handedOut + pending.size()] = milliseconds;
    Queue(bytes);
  }
  // The next input, taken whatever pause stands before it.
  RawInput Take() {
    // The pause is used up once the input is taken. If the input is given back later, it is there
    // at once, as it would be for a program that has already read it.
    pauses.erase(handedOut++);
    RawInput next = pending.front();
    pending.pop_front();
    return next;
  }
  // Inputs the decoder took and hands back, most recent last.
  void GiveBack(const std::vector<RawInput>& inputs) {
    pending.insert(pending.begin(), inputs.begin(), inputs.end());
    // Winds the position back by as many inputs as return, so the pauses still ahead keep matching
    // their inputs.
    handedOut -= inputs.size();
  }

  DecodeContext Context() {
    DecodeContext context;
    context.lookAhead = [this] { return TakeWithin(0); };
    context.replyLookAhead = [this] { return TakeWithin(kReplyPauseMs); };
    context.pasteLookAhead = [this] { return TakeWithin(kPastePauseMs); };
    context.keyName = [](std::int32_t code) -> std::string_view {
      const auto it = kNames.find(code);
      return it == kNames.end() ? std::string_view() : std::string_view(it->second);
    };
    context.mouse = [this] { return std::exchange(mouseReports, {}); };
    context.size = [this] { return size; };
    return context;
  }

 private:
  // The next input if the pause before it is at most `milliseconds`.
  std::optional<RawInput> TakeWithin(int milliseconds) {
    const auto pause = pauses.find(handedOut);
    // An input that comes too late stays queued with its pause; a later Take() still gets it.
    if (pending.empty() || (pause != pauses.end() && pause->second > milliseconds))
      return std::nullopt;
    return Take();
  }

  std::map<std::size_t, int> pauses;  // by the number of inputs handed out before
  std::size_t handedOut = 0;
};

// The assertions here return from this helper only, so the calling test goes on to its next check.
void ExpectKey(const Decoded& decoded, KeyEvent expected) {
  ASSERT_EQ(decoded.kind, Decoded::Kind::Event);
  const auto* key = std::get_if<KeyEvent>(&decoded.event);
  ASSERT_NE(key, nullptr) << "event index " << decoded.event.index();
  EXPECT_EQ(key->key, expected.key);
  EXPECT_EQ(static_cast<std::uint32_t>(key->ch), static_cast<std::uint32_t>(expected.ch));
  EXPECT_EQ(key->shift, expected.shift);
}

struct KeyCase {
  const char* what;
  RawInput input;
  KeyEvent expected;
};

// For function keys `ch` holds the number: code 278 is named KEY_F(14), and 14 - 12 = 2 makes it
// F2 with Shift. Control bytes become Char with the Ctrl mask and keep their value, except those
// with a key of their own, such as 8, 9, 10 and 13.
constexpr KeyCase kKeyCases[] = {
    {"letter", {false, 'h'}, {Key::Char, U'h', 0}},
    {"digit", {false, '2'}, {Key::Char, U'2', 0}},
    {"space", {false, ' '}, {Key::Char, U' ', 0}},
    {"carriage return", {false, '\r'}, {Key::Enter, 0, 0}},
    {"line feed", {false, '\n'}, {Key::Enter, 0, 0}},
    {"keypad enter", {true, kCodeEnter}, {Key::Enter, 0, 0}},
    {"tab", {false, '\t'}, {Key::Tab, 0, 0}},
    {"back-tab", {true, kCodeBackTab}, {Key::Tab, 0, tk::kShiftMask}},
    {"backspace key", {true, kCodeBackspace}, {Key::Backspace, 0, 0}},
    {"DEL byte", {false, 127}, {Key::Backspace, 0, 0}},
    {"Ctrl+H byte", {false, 8}, {Key::Backspace, 0, 0}},
    {"delete", {true, kCodeDelete}, {Key::Delete, 0, 0}},
    {"left", {true, kCodeLeft}, {Key::Left, 0, 0}},
    {"shift up", {true, kCodeShiftUp}, {Key::Up, 0, tk::kShiftMask}},
    {"shift down", {true, kCodeShiftDown}, {Key::Down, 0, tk::kShiftMask}},
    {"ctrl up", {true, kCodeCtrlUp}, {Key::Up, 0, tk::kCtrlMask}},
    {"alt left", {true, kCodeAltLeft}, {Key::Left, 0, tk::kAltMask}},
    {"shift ctrl right",
     {true, kCodeShiftCtrlRight},
     {Key::Right, 0, tk::kShiftMask | tk::kCtrlMask}},
    {"F1", {true, kCodeF1}, {Key::Function, 1, 0}},
    {"F14 is Shift+F2", {true, kCodeF14}, {Key::Function, 2, tk::kShiftMask}},
    {"Ctrl+A", {false, 1}, {Key::Char, 1, tk::kCtrlMask}},
};

TEST(DecodeInput, SingleInputsBecomeKeys) {
  for (const auto& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    ExpectKey(DecodeInput(c.input, terminal.Context()), c.expected);
  }
}

struct EscapeCase {
  const char* what;
  // What the look-ahead finds right after the ESC, or nothing when the queue is empty.
  std::optional<RawInput> following;
  KeyEvent expected;
  // An input that the look-ahead took but that is no part of the key, handed back for the caller
  // to decode next.
  std::optional<RawInput> leftover;
};

// A printable character, Enter or an arrow joins the ESC as Alt. A second ESC, Ctrl+C or a resize
// must not be absorbed: ESC is then a key by itself and the other input comes back whole, so
// neither an interrupt key nor a resize gets lost.
const EscapeCase kEscapeCases[] = {
    {"lone Esc", std::nullopt, {Key::Escape, 0, 0}, std::nullopt},
    {"Alt+x", Char('x'), {Key::Char, U'x', tk::kAltMask}, std::nullopt},
    {"Alt+upper-case Q", Char('Q'), {Key::Char, U'Q', tk::kAltMask}, std::nullopt},
    {"Alt+Space", Char(' '), {Key::Char, U' ', tk::kAltMask}, std::nullopt},
    {"Alt+Enter", Char('\r'), {Key::Enter, 0, tk::kAltMask}, std::nullopt},
    {"Esc then arrow is Alt+arrow", FKey(kCodeLeft), {Key::Left, 0, tk::kAltMask}, std::nullopt},
    {"Esc Esc keeps the second", Char(27), {Key::Escape, 0, 0}, Char(27)},
    {"Esc then Ctrl+C keeps the Ctrl+C", Char(3), {Key::Escape, 0, 0}, Char(3)},
    {"Esc then resize keeps the resize", FKey(kCodeResize), {Key::Escape, 0, 0}, FKey(kCodeResize)},
};

TEST(DecodeInput, EscapeCombinesWithTheFollowingKeyOnly) {
  for (const auto& c : kEscapeCases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    if (c.following)
      terminal.pending.push_back(*c.following);
    const Decoded decoded = DecodeInput(Char(27), terminal.Context());
    ExpectKey(decoded, c.expected);
    EXPECT_EQ(decoded.leftover, c.leftover);
  }
}

struct SequenceCase {
  const char* what;
  const char32_t* following;         // characters after the ESC, all within the delay
  std::optional<KeyEvent> expected;  // nothing: the input is dropped
  std::optional<RawInput> leftover;
  std::size_t unread;  // characters the decoder must not have taken
};

// The rows pin down where a sequence ends. "[15~ab" stops at the ~ and leaves two characters
// unread. A carriage return inside "[12" breaks the sequence off and comes back as the leftover.
// After ESC O a letter completes an unknown key and is dropped, while a digit does not, so "O1" is
// Alt+O and a 1.
const SequenceCase kSequenceCases[] = {
    {"ESC [ alone is Alt+[", U"[", KeyEvent{Key::Char, U'[', tk::kAltMask}, std::nullopt, 0},
    {"unknown function key", U"[15~", std::nullopt, std::nullopt, 0},
    {"unknown key, then typing", U"[15~ab", std::nullopt, std::nullopt, 2},
    {"mouse report curses did not ask for", U"[<0;10;5M", std::nullopt, std::nullopt, 0},
    {"modified key", U"[1;5P", std::nullopt, std::nullopt, 0},
    {"sequence cut by Enter", U"[12\r", std::nullopt, Char('\r'), 0},
    {"sequence cut short", U"[12", std::nullopt, std::nullopt, 0},
    {"ESC O alone is Alt+O", U"O", KeyEvent{Key::Char, U'O', tk::kAltMask}, std::nullopt, 0},
    {"unknown single-shift key", U"Ot", std::nullopt, std::nullopt, 0},
    {"Alt+O, then a digit", U"O1", KeyEvent{Key::Char, U'O', tk::kAltMask}, Char('1'), 0},
};

TEST(DecodeInput, UnknownEscapeSequencesAreDroppedWhole) {
  for (const auto& c : kSequenceCases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    // The text ends at its zero character, so a case cannot contain NUL.
    for (const char32_t* ch = c.following; *ch != 0; ++ch)
      terminal.pending.push_back(Char(*ch));
    const Decoded decoded = DecodeInput(Char(27), terminal.Context());
    if (c.expected) {
      ExpectKey(decoded, *c.expected);
    } else {
      EXPECT_EQ(decoded.kind, Decoded::Kind::Nothing);
    }
    EXPECT_EQ(decoded.leftover, c.leftover);
    // Counts only what was never taken. A leftover is not in the queue here, since this test does
    // not give it back.
    EXPECT_EQ(terminal.pending.size(), c.unread);
  }
}

// No callback is set at all, so the decoder must cope with a missing look-ahead instead of calling
// it.
TEST(DecodeInput, EscapeWithoutLookAheadIsEscape) {
  DecodeContext context;
  ExpectKey(DecodeInput(Char(27), context), {Key::Escape, 0, 0});
}

TEST(DecodeInput, OnlyEscapeLooksAhead) {
  ScriptedTerminal terminal;
  terminal.pending.push_back(Char('y'));
  ExpectKey(DecodeInput(Char('x'), terminal.Context()), {Key::Char, U'x', 0});
  // The y must still be queued: a look-ahead after a plain key would take input that belongs to
  // the next decoding.
  EXPECT_EQ(terminal.pending.size(), 1u);
}

// Under raw mode the interrupt key is a control character like any other;
// only a signal sent from outside asks the program to end.
TEST(DecodeInput, CtrlCIsAKeyAndCtrlZSuspends) {
  ScriptedTerminal terminal;
  ExpectKey(DecodeInput(Char(3), terminal.Context()), {Key::Char, 3, tk::kCtrlMask});
  // 26 is Ctrl+Z. It gets a kind of its own, so the caller can tell a request to suspend from a
  // key event.
  EXPECT_EQ(DecodeInput(Char(26), terminal.Context()).kind, Decoded::Kind::Suspend);
}

TEST(DecodeInput, ResizeReportsTheNewSize) {
  ScriptedTerminal terminal;
  // The resize code carries no dimensions, so the event can get them only from the `size`
  // callback. 43 x 132 differs from the default 24 x 80, which a stale value would show.
  terminal.size = {43, 132};
  const Decoded decoded = DecodeInput(FKey(kCodeResize), terminal.Context());
  ASSERT_EQ(decoded.kind, Decoded::Kind::Event);
  const auto* resize = std::get_if<tk::ResizeEvent>(&decoded.event);
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(resize->lines, 43);
  EXPECT_EQ(resize->columns, 132);
}

struct MouseCase {
  const char* what;
  std::vector<MouseReport> reports;
  std::optional<tk::MouseEvent> expected;
};

// The fields of a report are line, column, pressed and released, the last two for button one. With
// both false another button was meant, and no event may come of it.
const MouseCase kMouseCases[] = {
    {"press", {MouseReport{4, 9, true, false}}, tk::MouseEvent{4, 9, tk::MouseButton::Left, true}},
    {"release",
     {MouseReport{0, 79, false, true}},
     tk::MouseEvent{0, 79, tk::MouseButton::Left, false}},
    {"another button only", {MouseReport{3, 3, false, false}}, std::nullopt},
    {"no report to read", {}, std::nullopt},
};

TEST(DecodeInput, MouseButtonOnePressAndRelease) {
  for (const auto& c : kMouseCases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    terminal.mouseReports = c.reports;
    const Decoded decoded = DecodeInput(FKey(kCodeMouse), terminal.Context());
    // An input without an event must give Nothing; going on would read an empty `expected`.
    if (!c.expected) {
      EXPECT_EQ(decoded.kind, Decoded::Kind::Nothing);
      continue;
    }
    ASSERT_EQ(decoded.kind, Decoded::Kind::Event);
    const auto* mouse = std::get_if<tk::MouseEvent>(&decoded.event);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->line, c.expected->line);
    EXPECT_EQ(mouse->column, c.expected->column);
    EXPECT_EQ(mouse->button, tk::MouseButton::Left);
    EXPECT_EQ(mouse->pressed, c.expected->pressed);
  }
}

TEST(DecodeInput, MeaninglessInputDecodesToNothing) {
  // In order: a function key without a name, NUL, a negative code, a surrogate, a value above
  // 10FFFF and a C1 control. None may come through as a typed character.
  constexpr RawInput kInputs[] = {
      {true, kCodeUnnamed}, {false, 0},        {false, -1},
      {false, 0xD800},      {false, 0x110000}, {false, 0x85},
  };
  for (const auto& input : kInputs) {
    SCOPED_TRACE(input.code);
    ScriptedTerminal terminal;
    EXPECT_EQ(DecodeInput(input, terminal.Context()).kind, Decoded::Kind::Nothing);
  }
}

// What the events of a stream come to, as one string: a plain character
// stands for itself, anything else is named in braces ("{Alt x}", "{Esc}",
// "{press 4,9}", "{release 4,9}", "{key 9}", "{paste h2o}").
std::string Describe(const std::vector<tk::Event>& events) {
  std::string text;
  for (const tk::Event& event : events) {
    if (const auto* key = std::get_if<KeyEvent>(&event)) {
      if (key->key == Key::Char && key->shift == 0) {
        tk::AppendUtf8(text, key->ch);
      } else if (key->key == Key::Char && key->shift == tk::kAltMask) {
        text += "{Alt ";
        tk::AppendUtf8(text, key->ch);
        text += "}";
      } else if (key->key == Key::Escape && key->shift == 0) {
        text += "{Esc}";
      } else {
        text += "{key " + std::to_string(static_cast<int>(key->key)) + "}";
      }
    } else if (const auto* paste = std::get_if<tk::PasteEvent>(&event)) {
      text += "{paste ";
      for (const char32_t ch : paste->text)
        tk::AppendUtf8(text, ch);
      text += "}";
    } else if (const auto* mouse = std::get_if<tk::MouseEvent>(&event)) {
      text += std::string(mouse->pressed ? "{press " : "{release ") + std::to_string(mouse->line) +
              "," + std::to_string(mouse->column) + "}";
    } else {
      text += "{other}";
    }
  }
  return text;
}

// Decodes everything queued on `terminal` as the backend does: the leftover
// and replay of one decoding first, then the events that came with it.
std::string DecodeAll(ScriptedTerminal& terminal) {
  const DecodeContext context = terminal.Context();
  std::vector<tk::Event> events;
  while (!terminal.pending.empty()) {
    // Takes the input whatever pause stands before it. A wait that could fail here would leave the
    // loop running forever on a late input.
    const Decoded decoded = DecodeInput(terminal.Take(), context);
    if (decoded.leftover) {
      // The leftover was read before the replay, so it goes first. Both return to the front of the
      // queue, ahead of bytes not yet read, which keeps the typed order.
      std::vector<RawInput> back{*decoded.leftover};
      back.insert(back.end(), decoded.replay.begin(), decoded.replay.end());
      terminal.GiveBack(back);
    }
    if (decoded.kind == Decoded::Kind::Event)
      events.push_back(decoded.event);
    // Further events of the same input, such as the second mouse report of one read, come right
    // after its own event.
    events.insert(events.end(), decoded.following.begin(), decoded.following.end());
  }
  return Describe(events);
}

struct StreamCase {
  const char* what;
  std::string bytes;
  std::string expected;
};

// Each case's bytes, all there at once, decode to its events.
template <std::size_t N>
void ExpectStreams(const StreamCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    terminal.Queue(c.bytes);
    EXPECT_EQ(DecodeAll(terminal), c.expected);
  }
}

// Only the bytes that cannot belong to a character disappear: in E2 C3 A9 z the E2 goes, while C3
// A9 still makes its character. The encodings refused as a whole are an overlong slash (C0 AF, E0
// 80 AF), the surrogate D800 (ED A0 80) and 110000 (F4 90 80 80). Literals are split where a
// following letter would be read as part of the hex escape.
const StreamCase kUtf8Cases[] = {
    {"two-byte character", "\xC3\xA9", "\xC3\xA9"},
    {"three-byte character", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"invalid byte in a paste",
     "ab\xFF"
     "cd",
     "abcd"},
    {"lone continuation byte",
     "a\x80"
     "b",
     "ab"},
    {"lead cut short by ASCII", "\xC3(x", "(x"},
    {"lead cut short by a lead", "\xE2\xC3\xA9z", "\xC3\xA9z"},
    {"overlong slash",
     "\xC0\xAF"
     "z",
     "z"},
    {"overlong three-byte form",
     "\xE0\x80\xAF"
     "z",
     "z"},
    {"surrogate",
     "\xED\xA0\x80"
     "z",
     "z"},
    {"past U+10FFFF",
     "\xF4\x90\x80\x80"
     "z",
     "z"},
    {"cut short at the end", "ab\xE2\x82", "ab"},
    {"C1 control",
     "\xC2\x85"
     "a",
     "a"},
    {"Alt and a two-byte character", "\x1b\xC3\xA9", "{Alt \xC3\xA9}"},
    {"Esc and an invalid byte",
     "\x1b\xFF"
     "a",
     "{Esc}a"},
};

TEST(DecodeInput, Utf8BytesMakeCharactersAndIllFormedBytesAreDroppedAlone) {
  ExpectStreams(kUtf8Cases);
}

TEST(DecodeInput, WithoutUtf8EachHighByteIsOneCharacter) {
  ScriptedTerminal terminal;
  DecodeContext context = terminal.Context();
  context.utf8 = false;
  context.narrow = [](std::uint8_t byte) -> std::optional<char32_t> {
    // Stands in for a locale that has no character for FF and maps every other byte to the same
    // number.
    return byte == 0xFF ? std::nullopt : std::optional<char32_t>(byte);
  };
  ExpectKey(DecodeInput(RawInput{false, 0xE9}, context), {Key::Char, U'\u00E9', 0});
  EXPECT_EQ(DecodeInput(RawInput{false, 0xFF}, context).kind, Decoded::Kind::Nothing);
  // Without a conversion a high byte has no known meaning, so it is dropped instead of guessed.
  context.narrow = nullptr;
  EXPECT_EQ(DecodeInput(RawInput{false, 0xE9}, context).kind, Decoded::Kind::Nothing);
}

const StreamCase kTerminalReplyCases[] = {
    {"device control string ended by ST", "\x1bP1$r0m\x1b\\ab", "ab"},
    {"version reply", "\x1bP>|tmux 3.3a\x1b\\", ""},
    {"ESC P alone is Alt+P (Shift or Caps Lock)", "\x1bP", "{Alt P}"},
    {"ESC X alone is Alt+X", "\x1bX", "{Alt X}"},
    {"empty device control string", "\x1bP\x1b\\x", "x"},
    {"ESC P and a pause", "\x1bPp", ""},
    {"operating system command ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07x", "x"},
    {"operating system command ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\x", "x"},
    {"application program command", "\x1b_Gi=1;OK\x1b\\x", "x"},
    {"privacy message", "\x1b^hidden\x1b\\x", "x"},
    {"start of string", "\x1bXsos\x1b\\x", "x"},
    {"string with a UTF-8 title", "\x1b]2;\xC3\xA9t\xC3\xA9\x07x", "x"},
    {"very long string", "\x1bP" + std::string(5000, 'p') + "\x1b\\x", "x"},
    {"string cut by Alt+x", "\x1bPabc\x1bx", "{Alt x}"},
    {"string cut by another string", "\x1bPabc\x1b]0;t\x07y", "y"},
    {"string cut by Esc Esc", "\x1bPab\x1b\x1b", "{Esc}{Esc}"},
    {"two replies in a row", "\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\x07z", "z"},
    {"control sequence of 41 bytes", "\x1b[" + std::string(38, '1') + ";5~ab", "ab"},
    {"long control sequence cut by a letter key", "\x1b[" + std::string(40, '2') + "\rz",
     "{key 1}z"},
};

TEST(DecodeInput, TerminalRepliesAndLongSequencesAreDroppedWhole) {
  ExpectStreams(kTerminalReplyCases);
}

// A C1 control is the one-byte form of ESC and the character 40 hex below it: 9D - 40 = 5D, which
// is ], and 8F - 40 = 4F, which is O. Each may come raw or as UTF-8 with C2 in front. In the last
// case 9C is the second byte of U+015C and not a terminator; ending the title there would be
// wrong.
const StreamCase kC1Cases[] = {
    {"OSC 52 with the C1 introducer in UTF-8",
     "\xC2\x9D"
     "52;c;aGk=\x07x",
     "x"},
    {"OSC 52 with the raw C1 introducer",
     "\x9D"
     "52;c;aGk=\x07x",
     "x"},
    {"device attributes with the raw CSI", "\x9B?1;2cx", "x"},
    {"cursor position with the CSI in UTF-8",
     "\xC2\x9B"
     "24;80Rx",
     "x"},
    {"DCS ended by the C1 terminator in UTF-8",
     "\xC2\x90"
     "1$r0m\xC2\x9C"
     "x",
     "x"},
    {"raw DCS ended by ESC \\", "\x90>|xterm(388)\x1b\\x", "x"},
    {"raw APC", "\x9FGi=1;OK\x1b\\x", "x"},
    {"raw SOS and PM",
     "\x98"
     "a\x1b\\\x9E"
     "b\x1b\\x",
     "x"},
    {"raw single shift", "\x8FPx", "x"},
    {"lone raw C1 control",
     "a\x85"
     "b",
     "ab"},
    {"lone C1 control in UTF-8",
     "a\xC2\x84"
     "b",
     "ab"},
    {"C1 string cut by Alt+x",
     "\x9D"
     "abc\x1bx",
     "{Alt x}"},
    {"a title whose character holds the byte 9C", "\x1b]2;\xC5\x9C\x07x", "x"},
};

TEST(DecodeInput, C1ControlsAreNeverTyped) {
  ExpectStreams(kC1Cases);
}

// In a single-byte locale whose 0x80..0x9F are the C1 controls (Latin-1).
TEST(DecodeInput, RawC1IntroducersOpenTheirSequencesWithoutUtf8) {
  ScriptedTerminal terminal;
  // Four parts: a string from 9D to BEL, a cursor report from 9B to R, the lone control 85, and
  // E9, the only one that may be typed.
  terminal.Queue(
      "\x9D"
      "52;c;aGk=\x07\x9B"
      "24;80R\x85\xE9");
  DecodeContext context = terminal.Context();
  context.utf8 = false;
  // Every byte stands for the character of the same number, as in Latin-1, so 80 to 9F would come
  // out as control characters if they were not caught.
  context.narrow = [](std::uint8_t byte) -> std::optional<char32_t> { return byte; };
  std::string typed;
  while (!terminal.pending.empty()) {
    const Decoded decoded = DecodeInput(terminal.Take(), context);
    // This loop gives nothing back, so a leftover would be lost without notice; the assertion
    // rules that out.
    ASSERT_FALSE(decoded.leftover);
    if (const auto* key = std::get_if<KeyEvent>(&decoded.event);
        decoded.kind == Decoded::Kind::Event && key != nullptr) {
      tk::AppendUtf8(typed, key->ch);
    }
  }
  // U+00E9 as AppendUtf8 writes it, in two bytes.
  EXPECT_EQ(typed, "\xC3\xA9");
}

struct SplitCase {
  const char* what;
  std::vector<std::pair<int, std::string>> pieces;  // pause before, in ms, and bytes
  std::string expected;
};

// Each case's pieces, coming after their pauses, decode to its events.
template <std::size_t N>
void ExpectSplitStreams(const SplitCase (&cases)[N]) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    for (const auto& [pause, bytes] : c.pieces)
      terminal.QueueAfterPause(pause, bytes);
    EXPECT_EQ(DecodeAll(terminal), c.expected);
  }
}

// The same bytes mean a reply or typing, depending on the gaps and on what follows. "[?1;2c" 100
// ms after ESC is dropped as a reply, while "[c" after the same gap is typed, and so is a string
// body that comes 400 ms after ESC ]. In the last case the look-ahead may already have read ] and
// 5 when the long gap shows that no reply is coming; they must then return through leftover and
// replay, giving "{Esc}]5x".
const SplitCase kSplitCases[] = {
    {"OSC 52 split after ESC", {{0, "\x1b"}, {100, "]52;c;aGk=\x07x"}}, "x"},
    {"OSC 52 split after ESC ]", {{0, "\x1b]"}, {100, "52;c;aGk=\x07x"}}, "x"},
    {"OSC 52 split twice in its body", {{0, "\x1b]52;c;"}, {200, "aGk"}, {200, "=\x1b\\x"}}, "x"},
    {"cursor position split after ESC [", {{0, "\x1b["}, {100, "24;80Rx"}}, "x"},
    {"device attributes split after ESC", {{0, "\x1b"}, {100, "[?1;2cx"}}, "x"},
    {"status split after the raw CSI", {{0, "\x9B"}, {100, "0nx"}}, "x"},
    {"window report split in its parameters", {{0, "\x1b[8;25"}, {200, ";80tx"}}, "x"},
    {"mode report split after ESC", {{0, "\x1b"}, {240, "[?2004;2$yx"}}, "x"},
    {"DCS split after ESC P", {{0, "\x1bP"}, {100, "1$r0m\x1b\\x"}}, "x"},
    {"raw OSC split before its body", {{0, "\x9D"}, {100, "11;rgb:0/0/0\x07x"}}, "x"},
    {"Esc, then a letter", {{0, "\x1b"}, {100, "x"}}, "{Esc}x"},
    {"Esc, then a letter after long", {{0, "\x1b"}, {400, "x"}}, "{Esc}x"},
    {"Esc, then Esc", {{0, "\x1b"}, {100, "\x1b"}}, "{Esc}{Esc}"},
    {"Alt+x", {{0, "\x1bx"}, {100, "h"}}, "{Alt x}h"},
    {"Alt+P (Shift), then typing", {{0, "\x1bP"}, {100, "h2o"}}, "{Alt P}h2o"},
    {"Alt+[, then typing", {{0, "\x1b["}, {100, "ab"}}, "{Alt [}ab"},
    {"Esc, then [ and c typed", {{0, "\x1b"}, {100, "[c"}}, "{Esc}[c"},
    {"Esc, then [, then c after long", {{0, "\x1b"}, {100, "["}, {400, "c"}}, "{Esc}[c"},
    {"a string resumed too late is typed", {{0, "\x1b]"}, {400, "52;"}}, "{Alt ]}52;"},
    {"Esc, then ] and a key after long", {{0, "\x1b"}, {100, "]5"}, {400, "x"}}, "{Esc}]5x"},
};

TEST(DecodeInput, RepliesSplitByAPauseAreDroppedAndKeysStayKeys) {
  ExpectSplitStreams(kSplitCases);
}

// A paste is text, whatever it holds: an ESC and a letter in it are no
// Alt+letter, its controls are its characters, its end is CSI 201 ~ alone.
const StreamCase kPasteCases[] = {
    {"a formula with Tab and Esc",
     "\x1b[200~h2o2\tna\x1b"
     "c\x1b[201~",
     "{paste h2o2\tna\x1b"
     "c}"},
    {"Esc and x", "\x1b[200~\x1bx\x1b[201~", "{paste \x1bx}"},
    {"keys after it are keys", "\x1b[200~ab\x1b[201~c\x1bx", "{paste ab}c{Alt x}"},
    {"line ends, Ctrl+C and Ctrl+Z",
     "\x1b[200~a\r\n\x03\x1a"
     "b\x1b[201~",
     "{paste a\r\n\x03\x1a"
     "b}"},
    {"a start inside it", "\x1b[200~a\x1b[200~b\x1b[201~", "{paste a\x1b[200~b}"},
    {"a near end inside it", "\x1b[200~a\x1b[201x\x1b[2\x1b[201~", "{paste a\x1b[201x\x1b[2}"},
    {"Esc before its end", "\x1b[200~a\x1b\x1b[201~", "{paste a\x1b}"},
    {"UTF-8", "\x1b[200~H\xE2\x82\x82O\x1b[201~", "{paste H\xE2\x82\x82O}"},
    {"ill-formed UTF-8 dropped",
     "\x1b[200~a\xFF\xC0\xAF"
     "b\x1b[201~",
     "{paste ab}"},
    {"a character cut by its end", "\x1b[200~a\xE2\x82\x1b[201~b", "{paste a}b"},
    {"a C1 control",
     "\x1b[200~a\xC2\x9B"
     "b\x1b[201~",
     "{paste a\xC2\x9B"
     "b}"},
    {"opened by the C1 CSI",
     "\xC2\x9B"
     "200~ab\x1b[201~",
     "{paste ab}"},
    {"empty", "\x1b[200~\x1b[201~x", "x"},
    {"other sequences stay dropped", "\x1b[2000~\x1b[20~\x1b[201~x", "x"},
};

TEST(DecodeInput, ABracketedPasteIsTextAndNeverKeys) {
  ExpectStreams(kPasteCases);
}

TEST(DecodeInput, APasteKeepsItsFirstCharactersAndReadsToItsEnd) {
  ScriptedTerminal terminal;
  terminal.Queue("\x1b[200~" + std::string(tk::kMostPasted + 10, 'a') + "\x1b[201~\x1bx");
  EXPECT_EQ(DecodeAll(terminal), "{paste " + std::string(tk::kMostPasted, 'a') + "}{Alt x}");
}

// A paste read in parts stays one; a pause longer than kPastePauseMs ends one
// whose end never came.
const SplitCase kSplitPasteCases[] = {
    {"its body in parts",
     {{0, "\x1b[200~ab"}, {400, "\x1b"}, {900, "c"}, {900, "d\x1b[201~"}, {0, "x"}},
     "{paste ab\x1b"
     "cd}x"},
    {"its end split", {{0, "\x1b[200~ab\x1b[20"}, {900, "1~\x1bx"}}, "{paste ab}{Alt x}"},
    {"its start split after ESC [", {{0, "\x1b["}, {100, "200~ab\x1b[201~"}}, "{paste ab}"},
    {"its start split after ESC", {{0, "\x1b"}, {100, "[200~ab\x1b[201~"}}, "{paste ab}"},
    {"without its end", {{0, "\x1b[200~ab"}, {1500, "\x1bx"}}, "{paste ab}{Alt x}"},
};

TEST(DecodeInput, APasteReadInPartsIsOnePaste) {
  ExpectSplitStreams(kSplitPasteCases);
}

// Keys curses found in a paste are dropped and the mouse reports it forged
// are taken, never clicked; a resize that came meanwhile follows the paste.
TEST(DecodeInput, KeysAndMouseReportsInAPasteAreDroppedAndAResizeFollows) {
  ScriptedTerminal terminal;
  terminal.Queue("\x1b[200~a");
  terminal.pending.push_back(FKey(kCodeLeft));
  terminal.pending.push_back(FKey(kCodeMouse));
  terminal.mouseReports = {{4, 9, true, false}, {4, 9, false, true}};
  terminal.pending.push_back(FKey(kCodeResize));
  terminal.Queue("b\x1b[201~");
  terminal.size = {30, 90};
  const DecodeContext context = terminal.Context();
  const Decoded decoded = DecodeInput(terminal.Take(), context);
  ASSERT_EQ(decoded.kind, Decoded::Kind::Event);
  const auto* paste = std::get_if<tk::PasteEvent>(&decoded.event);
  ASSERT_NE(paste, nullptr);
  EXPECT_TRUE(paste->text == U"ab");
  EXPECT_TRUE(terminal.mouseReports.empty());
  EXPECT_TRUE(terminal.pending.empty());
  ASSERT_EQ(decoded.following.size(), 1U);
  const auto* resize = std::get_if<tk::ResizeEvent>(&decoded.following[0]);
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(resize->lines, 30);
  EXPECT_EQ(resize->columns, 90);
}

struct MouseRunCase {
  const char* what;
  std::string before;  // bytes before the KEY_MOUSE code
  std::vector<MouseReport> reports;
  std::string expected;
};

// One mouse code can stand for several reports, because the callback hands over all of them
// together. Each press and release of button one must become an event in the order given. The last
// case has the ESC look-ahead meet the mouse code: it must be handed back, not turned into an Alt
// key.
const MouseRunCase kMouseRunCases[] = {
    {"press and release in one read",
     "",
     {MouseReport{4, 9, true, false}, MouseReport{4, 9, false, true}},
     "{press 4,9}{release 4,9}"},
    {"two clicks in one read",
     "",
     {MouseReport{1, 2, true, false}, MouseReport{1, 2, false, true},
      MouseReport{3, 4, true, false}, MouseReport{3, 4, false, true}},
     "{press 1,2}{release 1,2}{press 3,4}{release 3,4}"},
    {"other buttons between them are left out",
     "",
     {MouseReport{1, 2, true, false}, MouseReport{1, 2, false, false},
      MouseReport{1, 2, false, true}},
     "{press 1,2}{release 1,2}"},
    {"Esc, then a click", "\x1b", {MouseReport{4, 9, true, false}}, "{Esc}{press 4,9}"},
};

TEST(DecodeInput, MouseReportsReadTogetherAllArrive) {
  for (const auto& c : kMouseRunCases) {
    SCOPED_TRACE(c.what);
    ScriptedTerminal terminal;
    terminal.Queue(c.before);
    // A single code whatever the number of reports, so events beyond the first can only arrive in
    // `following`.
    terminal.pending.push_back(FKey(kCodeMouse));
    terminal.mouseReports = c.reports;
    EXPECT_EQ(DecodeAll(terminal), c.expected);
  }
}

struct NameCase {
  const char* name;
  std::optional<KeyEvent> expected;
};

// Function keys come in blocks of twelve: 25 - 24 = 1 with Ctrl, 60 - 48 = 12 with Alt, and 61 is
// past the end. For extended names the digit less one is a set of bits, 1 Shift, 2 Alt and 4 Ctrl:
// kDN7 gives 6, Ctrl and Alt, and kEND4 gives 3, Shift and Alt. Without a digit, as in kUP, it is
// Shift alone. A 9 or two digits fit no key.
const NameCase kNameCases[] = {
    {"KEY_F(12)", KeyEvent{Key::Function, 12, 0}},
    {"KEY_F(25)", KeyEvent{Key::Function, 1, tk::kCtrlMask}},
    {"KEY_F(60)", KeyEvent{Key::Function, 12, tk::kAltMask}},
    {"KEY_F(61)", std::nullopt},
    {"KEY_F(0)", std::nullopt},
    {"KEY_F()", std::nullopt},
    {"KEY_F(1x)", std::nullopt},
    {"kUP", KeyEvent{Key::Up, 0, tk::kShiftMask}},
    {"kDN7", KeyEvent{Key::Down, 0, tk::kCtrlMask | tk::kAltMask}},
    {"kHOM2", KeyEvent{Key::Home, 0, tk::kShiftMask}},
    {"kEND4", KeyEvent{Key::End, 0, tk::kShiftMask | tk::kAltMask}},
    {"kNXT5", KeyEvent{Key::PageDown, 0, tk::kCtrlMask}},
    {"kUP9", std::nullopt},
    {"kUP55", std::nullopt},
    {"KEY_SHOME", KeyEvent{Key::Home, 0, tk::kShiftMask}},
    {"kcbt2", KeyEvent{Key::Tab, 0, tk::kShiftMask}},
    {"", std::nullopt},
};

TEST(DecodeKeyName, NamesOfFunctionAndModifiedKeys) {
  for (const auto& c : kNameCases) {
    SCOPED_TRACE(c.name);
    const auto key = DecodeKeyName(c.name);
    // Also guards the reads below: past this line both sides hold a key or neither does. A
    // mismatch ends the whole test, so later names are not tried.
    ASSERT_EQ(key.has_value(), c.expected.has_value());
    if (!key)
      continue;
    EXPECT_EQ(key->key, c.expected->key);
    EXPECT_EQ(static_cast<std::uint32_t>(key->ch), static_cast<std::uint32_t>(c.expected->ch));
    EXPECT_EQ(key->shift, c.expected->shift);
  }
}

}  // namespace
}  // namespace term

#include "terminal/input_decoder.h"

#include <array>
#include <charconv>

namespace term {
namespace {

using tk::Key;
using tk::KeyEvent;

constexpr char32_t kCtrlC = 3;
constexpr char32_t kCtrlH = 8;
constexpr char32_t kTab = 9;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kReturn = 13;
constexpr char32_t kCtrlZ = 26;
constexpr char32_t kEscape = 27;
constexpr char32_t kDelete = 127;
constexpr char32_t kLastCodePoint = 0x10FFFF;
// Longest control sequence skipped as one; longer input is not a sequence.
constexpr int kMaxControlSequence = 32;

struct NamedKey {
  std::string_view name;
  Key key;
  std::int16_t shift;
};

constexpr std::array kStandardKeys = {
    NamedKey{"KEY_ENTER", Key::Enter, 0},
    NamedKey{"KEY_BACKSPACE", Key::Backspace, 0},
    NamedKey{"KEY_BTAB", Key::Tab, tk::kShiftMask},
    NamedKey{"KEY_DC", Key::Delete, 0},
    NamedKey{"KEY_SDC", Key::Delete, tk::kShiftMask},
    NamedKey{"KEY_IC", Key::Insert, 0},
    NamedKey{"KEY_SIC", Key::Insert, tk::kShiftMask},
    NamedKey{"KEY_HOME", Key::Home, 0},
    NamedKey{"KEY_A1", Key::Home, 0},
    NamedKey{"KEY_SHOME", Key::Home, tk::kShiftMask},
    NamedKey{"KEY_END", Key::End, 0},
    NamedKey{"KEY_C1", Key::End, 0},
    NamedKey{"KEY_SEND", Key::End, tk::kShiftMask},
    NamedKey{"KEY_PPAGE", Key::PageUp, 0},
    NamedKey{"KEY_A3", Key::PageUp, 0},
    NamedKey{"KEY_SPREVIOUS", Key::PageUp, tk::kShiftMask},
    NamedKey{"KEY_NPAGE", Key::PageDown, 0},
    NamedKey{"KEY_C3", Key::PageDown, 0},
    NamedKey{"KEY_SNEXT", Key::PageDown, tk::kShiftMask},
    NamedKey{"KEY_UP", Key::Up, 0},
    NamedKey{"KEY_SR", Key::Up, tk::kShiftMask},
    NamedKey{"KEY_DOWN", Key::Down, 0},
    NamedKey{"KEY_SF", Key::Down, tk::kShiftMask},
    NamedKey{"KEY_LEFT", Key::Left, 0},
    NamedKey{"KEY_SLEFT", Key::Left, tk::kShiftMask},
    NamedKey{"KEY_RIGHT", Key::Right, 0},
    NamedKey{"KEY_SRIGHT", Key::Right, tk::kShiftMask},
};

// Stems of the extended names that xterm-like terminals define for modified
// keys: the stem followed by the modifier number 2..7 (kUP5 is Ctrl+Up). The
// linux description names CSI Z "kcbt2", a second Shift+Tab.
constexpr std::array kModifiedStems = {
    NamedKey{"kUP", Key::Up, 0},      NamedKey{"kDN", Key::Down, 0},
    NamedKey{"kLFT", Key::Left, 0},   NamedKey{"kRIT", Key::Right, 0},
    NamedKey{"kHOM", Key::Home, 0},   NamedKey{"kEND", Key::End, 0},
    NamedKey{"kDC", Key::Delete, 0},  NamedKey{"kIC", Key::Insert, 0},
    NamedKey{"kPRV", Key::PageUp, 0}, NamedKey{"kNXT", Key::PageDown, 0},
    NamedKey{"kcbt", Key::Tab, 0},
};

// The xterm modifier number m (2..8) encodes the bits m - 1: 1 Shift, 2 Alt, 4 Ctrl.
std::int16_t ShiftFromModifier(int modifier) {
  const int bits = modifier - 1;
  std::int16_t shift = 0;
  if (bits & 1)
    shift |= tk::kShiftMask;
  if (bits & 2)
    shift |= tk::kAltMask;
  if (bits & 4)
    shift |= tk::kCtrlMask;
  return shift;
}

std::optional<KeyEvent> DecodeModifiedName(std::string_view name) {
  for (const auto& stem : kModifiedStems) {
    if (name.substr(0, stem.name.size()) != stem.name)
      continue;
    const std::string_view suffix = name.substr(stem.name.size());
    if (suffix.empty())
      return KeyEvent{stem.key, 0, tk::kShiftMask};
    if (suffix.size() == 1 && suffix[0] >= '2' && suffix[0] <= '8') {
      return KeyEvent{stem.key, 0, ShiftFromModifier(suffix[0] - '0')};
    }
  }
  return std::nullopt;
}

// "KEY_F(n)": F1..F12 plain; F13..F60 are F1..F12 with Shift, Ctrl,
// Ctrl+Shift and Alt in blocks of twelve, as xterm numbers them.
std::optional<KeyEvent> DecodeFunctionName(std::string_view name) {
  constexpr std::string_view kPrefix = "KEY_F(";
  if (name.size() <= kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix ||
      name.back() != ')') {
    return std::nullopt;
  }
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - 1);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc{} || end != digits.data() + digits.size() || number < 1 || number > 60) {
    return std::nullopt;
  }
  constexpr std::array<std::int16_t, 5> kBlockShift = {
      0, tk::kShiftMask, tk::kCtrlMask, tk::kCtrlMask | tk::kShiftMask, tk::kAltMask};
  const int block = (number - 1) / 12;
  return KeyEvent{Key::Function, static_cast<char32_t>((number - 1) % 12 + 1), kBlockShift[block]};
}

Decoded EventOf(tk::Event event) {
  return Decoded{Decoded::Kind::Event, event, std::nullopt};
}

Decoded DecodeFunctionKey(std::int32_t code, const DecodeContext& context) {
  if (!context.keyName)
    return {};
  const std::string_view name = context.keyName(code);
  if (name == "KEY_RESIZE") {
    const tk::TerminalSize size = context.size ? context.size() : tk::TerminalSize{};
    return EventOf(tk::ResizeEvent{size.lines, size.columns});
  }
  if (name == "KEY_MOUSE") {
    const auto report = context.mouse ? context.mouse() : std::nullopt;
    if (!report || report->button1Pressed == report->button1Released)
      return {};
    return EventOf(tk::MouseEvent{report->line, report->column, tk::MouseButton::Left,
                                  report->button1Pressed});
  }
  if (const auto key = DecodeKeyName(name))
    return EventOf(*key);
  return {};
}

Decoded DecodeCharacter(char32_t ch) {
  switch (ch) {
    case kCtrlZ:
      return Decoded{Decoded::Kind::Suspend, {}, std::nullopt};
    case kReturn:
    case kLineFeed:
      return EventOf(KeyEvent{Key::Enter, 0, 0});
    case kTab:
      return EventOf(KeyEvent{Key::Tab, 0, 0});
    case kCtrlH:
    case kDelete:
      return EventOf(KeyEvent{Key::Backspace, 0, 0});
    case kEscape:
      return EventOf(KeyEvent{Key::Escape, 0, 0});
    default:
      break;
  }
  const bool c1Control = ch >= 0x80 && ch < 0xA0;
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  if (ch == 0 || ch > kLastCodePoint || surrogate || c1Control)
    return {};
  if (ch < 32)
    return EventOf(KeyEvent{Key::Char, ch, tk::kCtrlMask});
  return EventOf(KeyEvent{Key::Char, ch, 0});
}

Decoded DecodeSingle(RawInput input, const DecodeContext& context) {
  if (input.isFunctionKey)
    return DecodeFunctionKey(input.code, context);
  if (input.code < 0)
    return {};
  return DecodeCharacter(static_cast<char32_t>(input.code));
}

// ESC, then `next` within the escape delay: Alt plus the key `next` stands
// for. ESC again, Ctrl+C (a key of its own, pressed in a hurry after Esc) and
// anything that is not a key (a mouse report, a resize) leave the ESC alone
// and are decoded on their own afterwards.
Decoded CombineWithAlt(RawInput next, const DecodeContext& context) {
  const Decoded escapeAlone = EventOf(KeyEvent{Key::Escape, 0, 0});
  const bool standsAlone =
      !next.isFunctionKey && (next.code == static_cast<std::int32_t>(kEscape) ||
                              next.code == static_cast<std::int32_t>(kCtrlC));
  if (standsAlone) {
    return Decoded{escapeAlone.kind, escapeAlone.event, next};
  }
  Decoded second = DecodeSingle(next, context);
  auto* key = std::get_if<KeyEvent>(&second.event);
  if (second.kind != Decoded::Kind::Event || key == nullptr) {
    return Decoded{escapeAlone.kind, escapeAlone.event, next};
  }
  key->shift |= tk::kAltMask;
  return second;
}

bool IsCharacter(RawInput input, char32_t ch) {
  return !input.isFunctionKey && input.code == static_cast<std::int32_t>(ch);
}

std::optional<RawInput> LookAhead(const DecodeContext& context) {
  return context.lookAhead ? context.lookAhead() : std::nullopt;
}

Decoded AltCharacter(char32_t ch) {
  return EventOf(KeyEvent{Key::Char, ch, tk::kAltMask});
}

// After ESC [: a control sequence that curses did not recognise as a key (the
// terminal sends what its description does not name). It is dropped whole
// (parameter and intermediate bytes 0x20..0x3F, then a final byte
// 0x40..0x7E) so that its bytes are not typed. ESC [ alone is Alt+[.
Decoded SkipControlSequence(const DecodeContext& context) {
  auto next = LookAhead(context);
  if (!next)
    return AltCharacter(U'[');
  for (int length = 0; length < kMaxControlSequence && next; ++length) {
    const bool inSequence = !next->isFunctionKey && next->code >= 0x20 && next->code <= 0x7E;
    if (!inSequence)
      return Decoded{Decoded::Kind::Nothing, {}, next};
    if (next->code >= 0x40)
      return {};
    next = LookAhead(context);
  }
  return {};
}

// After ESC O: a single-shift key sequence (ESC O and one byte 0x40..0x7E)
// that curses did not recognise is dropped; ESC O alone is Alt+O.
Decoded SkipShiftedKey(const DecodeContext& context) {
  const auto next = LookAhead(context);
  if (!next)
    return AltCharacter(U'O');
  if (!next->isFunctionKey && next->code >= 0x40 && next->code <= 0x7E)
    return {};
  Decoded alt = AltCharacter(U'O');
  alt.leftover = next;
  return alt;
}

}  // namespace

std::optional<tk::KeyEvent> DecodeKeyName(std::string_view name) {
  for (const auto& entry : kStandardKeys) {
    if (entry.name == name)
      return KeyEvent{entry.key, 0, entry.shift};
  }
  if (auto key = DecodeFunctionName(name))
    return key;
  return DecodeModifiedName(name);
}

Decoded DecodeInput(RawInput input, const DecodeContext& context) {
  if (!IsCharacter(input, kEscape))
    return DecodeSingle(input, context);
  const auto next = LookAhead(context);
  if (!next)
    return DecodeSingle(input, context);
  if (IsCharacter(*next, U'['))
    return SkipControlSequence(context);
  if (IsCharacter(*next, U'O'))
    return SkipShiftedKey(context);
  return CombineWithAlt(*next, context);
}

}  // namespace term

// SPDX-License-Identifier: MIT
#include "terminal/input_decoder.h"

#include <array>
#include <charconv>
#include <deque>
#include <string>
#include <string_view>

namespace term {
namespace {

using tk::Key;
using tk::KeyEvent;

constexpr char32_t kCtrlC = 3;
constexpr char32_t kBell = 7;
constexpr char32_t kCtrlH = 8;
constexpr char32_t kTab = 9;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kReturn = 13;
constexpr char32_t kCtrlZ = 26;
constexpr char32_t kEscape = 27;
constexpr char32_t kDelete = 127;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr std::int32_t kLastByte = 0xFF;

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
  Decoded decoded;
  decoded.kind = Decoded::Kind::Event;
  decoded.event = event;
  return decoded;
}

// Nothing to deliver; `next`, taken by the look-ahead, is decoded on its own.
Decoded NothingThen(RawInput next) {
  Decoded decoded;
  decoded.leftover = next;
  return decoded;
}

// Button 1 presses and releases, in the order they happened; other buttons
// and motion mean nothing to the toolkit.
Decoded DecodeMouse(const DecodeContext& context) {
  std::vector<tk::Event> events;
  if (context.mouse) {
    for (const MouseReport& report : context.mouse()) {
      if (report.button1Pressed != report.button1Released) {
        events.emplace_back(tk::MouseEvent{report.line, report.column, tk::MouseButton::Left,
                                           report.button1Pressed});
      }
    }
  }
  if (events.empty())
    return {};
  Decoded decoded = EventOf(events.front());
  decoded.following.assign(events.begin() + 1, events.end());
  return decoded;
}

Decoded DecodeFunctionKey(std::int32_t code, const DecodeContext& context) {
  if (!context.keyName)
    return {};
  const std::string_view name = context.keyName(code);
  if (name == "KEY_RESIZE") {
    const tk::TerminalSize size = context.size ? context.size() : tk::TerminalSize{};
    return EventOf(tk::ResizeEvent{size.lines, size.columns});
  }
  if (name == "KEY_MOUSE")
    return DecodeMouse(context);
  if (const auto key = DecodeKeyName(name))
    return EventOf(*key);
  return {};
}

// How the decoder reads a pause within a sequence. A key sends its whole
// sequence at once, so the escape delay tells a key's sequence from keys a
// person typed one after the other. A terminal's reply (to a query the
// program never makes, or one forged by the terminal's user) may come
// split, by a loaded line or a multiplexer, with a pause longer than the
// escape delay. So:
// - An introducer cut short by a pause (ESC alone; ESC [, ESC ], ESC P,
//   ESC _, ESC ^, ESC X; the C1 CSI, OSC, DCS, SOS, PM, APC) waits up to
//   kReplyPauseMs more. When its rest then arrives and has a body that only
//   a reply can have, it is dropped whole: for a control sequence parameter
//   bytes then a final byte c, R, n, t or y (device attributes, cursor
//   position, status, window and mode reports); for a string a body ended by
//   ST, the C1 string terminator or BEL. Otherwise the introducer is the key
//   it stands for (Esc, or Alt plus its character) and what arrived is
//   decoded after it as typed.
// - A sequence or string under way, with its body begun, is read on across
//   pauses up to kReplyPauseMs: a person cannot type into its middle.
// Alt plus a letter arrives as ESC and the letter together, and so stays a
// key; Esc alone reaches the program kReplyPauseMs after the key.
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;
constexpr char32_t kSingleShift3 = 0x8F;
constexpr char32_t kDeviceControl = 0x90;
constexpr char32_t kStartOfString = 0x98;
constexpr char32_t kControlSequence = 0x9B;
constexpr char32_t kStringTerminator = 0x9C;
constexpr char32_t kOperatingSystem = 0x9D;
constexpr char32_t kPrivacyMessage = 0x9E;
constexpr char32_t kApplicationProgram = 0x9F;
constexpr std::int32_t kUtf8C1Lead = 0xC2;
// More than any reply the decoder must keep for replay; a longer run is
// dropped, as no person types that fast for that long.
constexpr std::size_t kMostReplayed = 4096;

bool IsC1(char32_t ch) {
  return ch >= kFirstC1 && ch <= kLastC1;
}

Decoded DecodeCharacter(char32_t ch) {
  switch (ch) {
    case kCtrlZ:
      return Decoded{Decoded::Kind::Suspend, {}, std::nullopt, {}, {}};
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
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  if (ch == 0 || ch > kLastCodePoint || surrogate || IsC1(ch))
    return {};
  if (ch < 32)
    return EventOf(KeyEvent{Key::Char, ch, tk::kCtrlMask});
  return EventOf(KeyEvent{Key::Char, ch, 0});
}

std::optional<RawInput> LookAhead(const DecodeContext& context) {
  return context.lookAhead ? context.lookAhead() : std::nullopt;
}

std::optional<RawInput> ReplyLookAhead(const DecodeContext& context) {
  return context.replyLookAhead ? context.replyLookAhead() : LookAhead(context);
}

bool IsCharacter(RawInput input, char32_t ch) {
  return !input.isFunctionKey && input.code == static_cast<std::int32_t>(ch);
}

// `otherwise`, then the inputs `taken` decoded after it as typed.
Decoded Replay(Decoded otherwise, const std::vector<RawInput>& taken) {
  if (taken.empty())
    return otherwise;
  otherwise.leftover = taken.front();
  otherwise.replay.assign(taken.begin() + 1, taken.end());
  return otherwise;
}

// The C1 string terminator: in UTF-8 the pair C2 9C, else the byte 9C.
bool EndsWithStringTerminator(const std::optional<RawInput>& previous, RawInput input,
                              const DecodeContext& context) {
  if (!IsCharacter(input, kStringTerminator))
    return false;
  return !context.utf8 || (previous && IsCharacter(*previous, kUtf8C1Lead));
}

// A string resumed after a pause counts as a reply only when it ends as
// one; until then its inputs are kept for replay.
Decoded ResumedString(Decoded otherwise, std::vector<RawInput> taken,
                      const DecodeContext& context) {
  std::optional<RawInput> previous;
  while (taken.size() < kMostReplayed) {
    const auto next = ReplyLookAhead(context);
    if (!next)
      return Replay(otherwise, taken);
    taken.push_back(*next);
    if (IsCharacter(*next, kBell) || EndsWithStringTerminator(previous, *next, context))
      return {};
    if (IsCharacter(*next, kEscape)) {
      const auto after = ReplyLookAhead(context);
      if (after && IsCharacter(*after, U'\\'))
        return {};
      if (after)
        taken.push_back(*after);
      return Replay(otherwise, taken);
    }
    previous = next;
  }
  return {};
}

bool IsReplyFinal(std::int32_t code) {
  constexpr std::string_view kFinals = "cRnty";
  return code >= 0 && code < 0x80 &&
         kFinals.find(static_cast<char>(code)) != std::string_view::npos;
}

Decoded DecodePaste(const DecodeContext& context);

// The parameter, intermediate and final bytes of a control sequence, as far
// as they can still be the start of a paste.
class SequenceBody {
 public:
  void Add(std::int32_t code) {
    if (bytes_.size() <= kPasteStart.size())
      bytes_.push_back(static_cast<char>(code));
  }
  bool StartsAPaste() const { return bytes_ == kPasteStart; }

 private:
  static constexpr std::string_view kPasteStart = "200~";  // after CSI
  std::string bytes_;
};

// A control sequence resumed after a pause counts as a reply only with
// parameters and a reply's final byte; the start of a paste resumed stays one.
Decoded ResumedControlSequence(Decoded otherwise, std::vector<RawInput> taken,
                               const DecodeContext& context) {
  bool parameters = false;
  SequenceBody body;
  while (taken.size() < kMostReplayed) {
    const auto next = ReplyLookAhead(context);
    if (!next)
      return Replay(otherwise, taken);
    taken.push_back(*next);
    const std::int32_t code = next->isFunctionKey ? -1 : next->code;
    body.Add(code);
    if (code >= 0x30 && code <= 0x3F) {
      parameters = true;
    } else if (code < 0x20 || code > 0x2F) {
      if (body.StartsAPaste())
        return DecodePaste(context);
      return parameters && IsReplyFinal(code) ? Decoded{} : Replay(otherwise, taken);
    }
  }
  return {};
}

// After ESC [ or CSI: a control sequence that curses did not recognise as a
// key (the terminal sends what its description does not name). It is
// dropped whole, however long (parameter and intermediate bytes 0x20..0x3F,
// then a final byte 0x40..0x7E), so that its bytes are not typed; CSI 200 ~
// starts a paste. Cut short by a pause before its body, it is `alone` unless
// a reply resumes.
Decoded SkipControlSequence(Decoded alone, const DecodeContext& context) {
  auto next = LookAhead(context);
  if (!next)
    return ResumedControlSequence(alone, {}, context);
  SequenceBody body;
  for (; next; next = ReplyLookAhead(context)) {
    const bool inSequence = !next->isFunctionKey && next->code >= 0x20 && next->code <= 0x7E;
    if (!inSequence)
      return NothingThen(*next);
    body.Add(next->code);
    if (next->code >= 0x40)
      return body.StartsAPaste() ? DecodePaste(context) : Decoded{};
  }
  return {};
}

// The body of a string after its introducer, from its first input `first`,
// dropped up to its end: ST (ESC \ or the C1 terminator), BEL or a pause
// longer than kReplyPauseMs. Another ESC ends it too and starts the next
// sequence: then the input after that ESC is returned.
std::optional<RawInput> SkipString(RawInput first, const DecodeContext& context) {
  std::optional<RawInput> previous;
  for (std::optional<RawInput> next = first; next; next = ReplyLookAhead(context)) {
    if (IsCharacter(*next, kBell) || EndsWithStringTerminator(previous, *next, context))
      return std::nullopt;
    previous = next;
    if (!IsCharacter(*next, kEscape))
      continue;
    const auto after = ReplyLookAhead(context);
    if (!after || IsCharacter(*after, U'\\'))
      return std::nullopt;
    return after;
  }
  return std::nullopt;
}

// After a C1 string introducer: its body is dropped as after its ESC form;
// an ESC that cuts it is decoded next with what came after it.
Decoded SkipEightBitString(const DecodeContext& context) {
  const auto body = LookAhead(context);
  if (!body)
    return ResumedString({}, {}, context);
  const auto cut = SkipString(*body, context);
  if (!cut)
    return {};
  Decoded decoded = NothingThen(RawInput{false, static_cast<std::int32_t>(kEscape)});
  decoded.replay.push_back(*cut);
  return decoded;
}

// After ESC O or SS3: a single-shift key sequence (one byte 0x40..0x7E) that
// curses did not recognise is dropped; alone it is `alone`.
Decoded SkipShiftedKey(Decoded alone, const DecodeContext& context) {
  const auto next = LookAhead(context);
  if (!next)
    return alone;
  if (!next->isFunctionKey && next->code >= 0x40 && next->code <= 0x7E)
    return {};
  alone.leftover = next;
  return alone;
}

// A C1 control: the introducers open what their ESC forms open; any other
// is dropped.
Decoded DecodeC1(char32_t control, const DecodeContext& context) {
  switch (control) {
    case kControlSequence:
      return SkipControlSequence({}, context);
    case kSingleShift3:
      return SkipShiftedKey({}, context);
    case kDeviceControl:
    case kStartOfString:
    case kOperatingSystem:
    case kPrivacyMessage:
    case kApplicationProgram:
      return SkipEightBitString(context);
    default:
      return {};
  }
}

// A well-formed UTF-8 lead byte: how many continuation bytes follow and the
// range the first of them must lie in (which rules out overlong forms,
// surrogates and code points past U+10FFFF).
struct Utf8Lead {
  int continuations;
  std::int32_t secondLow;
  std::int32_t secondHigh;
};

std::optional<Utf8Lead> Utf8LeadOf(std::int32_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF)
    return Utf8Lead{1, 0x80, 0xBF};
  if (byte == 0xE0)
    return Utf8Lead{2, 0xA0, 0xBF};
  if (byte == 0xED)
    return Utf8Lead{2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF)
    return Utf8Lead{2, 0x80, 0xBF};
  if (byte == 0xF0)
    return Utf8Lead{3, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3)
    return Utf8Lead{3, 0x80, 0xBF};
  if (byte == 0xF4)
    return Utf8Lead{3, 0x80, 0x8F};
  return std::nullopt;
}

// A character read from UTF-8 bytes, or nothing; `after` is an input that
// came in its place and is to be decoded on its own.
struct Utf8Read {
  std::optional<char32_t> ch;
  std::optional<RawInput> after;
};

// The rest of a UTF-8 character after its lead byte, its continuation bytes
// from `next`. An ill-formed lead is dropped alone, and so is a well-formed
// one with a continuation byte out of its range (with that byte); any other
// byte that cannot continue the character ends it (dropped) and comes back
// in `after`.
template <typename NextInput>
Utf8Read ReadUtf8(std::int32_t lead, NextInput next) {
  const auto form = Utf8LeadOf(lead);
  if (!form)
    return {};
  auto ch = static_cast<char32_t>(lead & (0xFF >> (form->continuations + 2)));
  for (int i = 0; i < form->continuations; ++i) {
    const std::optional<RawInput> input = next();
    if (!input)
      return {};
    const std::int32_t low = i == 0 ? form->secondLow : 0x80;
    const std::int32_t high = i == 0 ? form->secondHigh : 0xBF;
    if (input->isFunctionKey || input->code < 0x80 || input->code > 0xBF)
      return {std::nullopt, input};
    if (input->code < low || input->code > high)
      return {};  // a continuation byte out of place: part of the ill-formed input
    ch = (ch << 6) | static_cast<char32_t>(input->code & 0x3F);
  }
  return {ch, std::nullopt};
}

Decoded DecodeUtf8(std::int32_t lead, const DecodeContext& context) {
  const Utf8Read read = ReadUtf8(lead, [&context] { return LookAhead(context); });
  if (read.after)
    return NothingThen(*read.after);
  if (!read.ch)
    return {};
  return IsC1(*read.ch) ? DecodeC1(*read.ch, context) : DecodeCharacter(*read.ch);
}

bool IsMultiByteLead(RawInput input, const DecodeContext& context) {
  return !input.isFunctionKey && input.code >= 0x80 && input.code <= kLastByte && context.utf8;
}

// A raw byte 0x80..0x9F is a C1 control: always where the input is UTF-8
// (no character starts with it), else where the locale's character set
// makes it one or nothing.
std::optional<char32_t> RawC1(std::int32_t byte, const DecodeContext& context) {
  if (!IsC1(static_cast<char32_t>(byte)))
    return std::nullopt;
  if (context.utf8 || !context.narrow)
    return static_cast<char32_t>(byte);
  const auto ch = context.narrow(static_cast<std::uint8_t>(byte));
  if (!ch || IsC1(*ch))
    return static_cast<char32_t>(byte);
  return std::nullopt;
}

// The body of a paste after CSI 200 ~, read to its end, CSI 201 ~, across
// pauses of up to kPastePauseMs: it is text, whatever it holds. Its keys
// that curses recognised and the mouse reports it forged are dropped; a
// resize that came meanwhile follows the paste. Without its end, a pause
// longer than that, the end of the input or a termination signal ends it.
class PasteReader {
 public:
  explicit PasteReader(const DecodeContext& context) : context_(context) {}

  Decoded Read() {
    while (const std::optional<RawInput> input = Next()) {
      if (IsCharacter(*input, kEscape) && AtTheEnd())
        break;
      Take(*input);
    }
    Decoded decoded;
    if (!text_.empty()) {
      decoded.kind = Decoded::Kind::Event;
      decoded.event = tk::PasteEvent{std::move(text_)};
    }
    decoded.following = std::move(following_);
    return decoded;
  }

 private:
  static constexpr std::string_view kEnd = "[201~";  // after ESC

  std::optional<RawInput> Next() {
    if (!back_.empty()) {
      const RawInput input = back_.front();
      back_.pop_front();
      return input;
    }
    if (context_.pasteLookAhead)
      return context_.pasteLookAhead();
    return ReplyLookAhead(context_);
  }

  // After an ESC: the rest of the end follows. Otherwise what was read for
  // it is read again as the paste's, and the ESC is a character of it.
  bool AtTheEnd() {
    std::vector<RawInput> read;
    for (const char expected : kEnd) {
      const std::optional<RawInput> input = Next();
      if (!input)
        break;
      read.push_back(*input);
      if (!IsCharacter(*input, static_cast<char32_t>(expected))) {
        back_.insert(back_.begin(), read.begin(), read.end());
        return false;
      }
    }
    return read.size() == kEnd.size();
  }

  void Take(RawInput input) {
    if (input.isFunctionKey) {
      TakeFunctionKey(input.code);
    } else if (input.code >= 0 && input.code < 0x80) {
      Keep(static_cast<char32_t>(input.code));
    } else if (context_.utf8) {
      const Utf8Read read = ReadUtf8(input.code, [this] { return Next(); });
      if (read.after)
        back_.push_front(*read.after);
      if (read.ch)
        Keep(*read.ch);
    } else if (context_.narrow && input.code <= kLastByte) {
      if (const auto ch = context_.narrow(static_cast<std::uint8_t>(input.code)))
        Keep(*ch);
    }
  }

  void TakeFunctionKey(std::int32_t code) {
    const std::string_view name = context_.keyName ? context_.keyName(code) : std::string_view();
    if (name == "KEY_RESIZE") {
      const tk::TerminalSize size = context_.size ? context_.size() : tk::TerminalSize{};
      following_.emplace_back(tk::ResizeEvent{size.lines, size.columns});
    } else if (name == "KEY_MOUSE" && context_.mouse) {
      context_.mouse();  // taken, so that no later click brings them along
    }
  }

  void Keep(char32_t ch) {
    if (text_.size() < tk::kMostPasted)
      text_.push_back(ch);
  }

  const DecodeContext& context_;
  std::deque<RawInput> back_;  // read ahead for the end, to be read again
  std::u32string text_;
  std::vector<tk::Event> following_;
};

Decoded DecodePaste(const DecodeContext& context) {
  return PasteReader(context).Read();
}

Decoded DecodeSingle(RawInput input, const DecodeContext& context) {
  if (input.isFunctionKey)
    return DecodeFunctionKey(input.code, context);
  if (input.code < 0 || input.code > kLastByte)
    return {};
  if (input.code < 0x80)
    return DecodeCharacter(static_cast<char32_t>(input.code));
  if (const auto control = RawC1(input.code, context))
    return DecodeC1(*control, context);
  if (context.utf8)
    return DecodeUtf8(input.code, context);
  const auto ch =
      context.narrow ? context.narrow(static_cast<std::uint8_t>(input.code)) : std::nullopt;
  return ch ? DecodeCharacter(*ch) : Decoded{};
}

// ESC, then `next` within the escape delay: Alt plus the key `next` stands
// for. ESC again, Ctrl+C (a key of its own, pressed in a hurry after Esc) and
// anything that is not a key (a mouse report, a resize) leave the ESC alone
// and are decoded on their own afterwards; mouse reports, which curses hands
// out once only, follow the ESC as events.
Decoded CombineWithAlt(RawInput next, const DecodeContext& context) {
  Decoded escapeAlone = EventOf(KeyEvent{Key::Escape, 0, 0});
  const bool standsAlone =
      !next.isFunctionKey && (next.code == static_cast<std::int32_t>(kEscape) ||
                              next.code == static_cast<std::int32_t>(kCtrlC));
  if (standsAlone) {
    escapeAlone.leftover = next;
    return escapeAlone;
  }
  Decoded second = DecodeSingle(next, context);
  auto* key = std::get_if<KeyEvent>(&second.event);
  if (second.kind == Decoded::Kind::Event && key != nullptr) {
    key->shift |= tk::kAltMask;
    return second;
  }
  if (second.kind == Decoded::Kind::Event && std::holds_alternative<tk::MouseEvent>(second.event)) {
    escapeAlone.following.push_back(second.event);
    escapeAlone.following.insert(escapeAlone.following.end(), second.following.begin(),
                                 second.following.end());
  } else if (IsMultiByteLead(next, context)) {
    escapeAlone.leftover = second.leftover;  // the bytes of `next` are taken
    escapeAlone.replay = second.replay;
  } else {
    escapeAlone.leftover = next;
  }
  return escapeAlone;
}

Decoded AltCharacter(char32_t ch) {
  return EventOf(KeyEvent{Key::Char, ch, tk::kAltMask});
}

// ESC P (device control), ESC ] (operating system command), ESC _
// (application program command), ESC ^ (privacy message), ESC X (start of
// string): what terminals send in reply to queries, never keys.
bool IsStringIntroducer(RawInput input) {
  constexpr std::string_view kIntroducers = "P]_^X";
  return !input.isFunctionKey && input.code >= 0 && input.code < 0x80 &&
         kIntroducers.find(static_cast<char>(input.code)) != std::string_view::npos;
}

// ESC alone: the key Esc, unless the rest of a reply resumes.
Decoded ResumedAfterEscape(const DecodeContext& context) {
  Decoded escape = EventOf(KeyEvent{Key::Escape, 0, 0});
  const auto next = ReplyLookAhead(context);
  if (!next)
    return escape;
  if (IsStringIntroducer(*next))
    return ResumedString(escape, {*next}, context);
  if (IsCharacter(*next, U'['))
    return ResumedControlSequence(escape, {*next}, context);
  escape.leftover = next;
  return escape;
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
  auto next = LookAhead(context);
  // A reply string always brings its body along; an introducer with nothing
  // after it is a key: Alt+P typed with Shift or Caps Lock sends ESC P.
  while (next && IsStringIntroducer(*next)) {
    const auto body = LookAhead(context);
    if (!body)
      return ResumedString(AltCharacter(static_cast<char32_t>(next->code)), {}, context);
    next = SkipString(*body, context);
    if (!next)
      return {};
  }
  if (!next)
    return ResumedAfterEscape(context);
  if (IsCharacter(*next, U'['))
    return SkipControlSequence(AltCharacter(U'['), context);
  if (IsCharacter(*next, U'O'))
    return SkipShiftedKey(AltCharacter(U'O'), context);
  return CombineWithAlt(*next, context);
}

}  // namespace term

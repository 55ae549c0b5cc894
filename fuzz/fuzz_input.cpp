// SPDX-License-Identifier: MIT
// Whatever a terminal may send: the key decoder turns it into events, and the
// whole program (toolkit and main form on a headless screen) takes them.
// Neither may crash, hang or read outside its data.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "support/headless_program.h"
#include "terminal/input_decoder.h"

namespace {

constexpr std::array<std::string_view, 16> kKeyNames = {
    "KEY_UP", "KEY_DOWN", "KEY_LEFT",  "KEY_RIGHT", "KEY_BTAB", "KEY_BACKSPACE",
    "KEY_DC", "KEY_HOME", "KEY_END",   "KEY_ENTER", "kUP5",     "kDN3",
    "kRIT2",  "KEY_F(3)", "KEY_MOUSE", "KEY_RESIZE"};

term::RawInput NextRaw(FuzzedDataProvider& data) {
  term::RawInput raw;
  raw.isFunctionKey = data.ConsumeBool();
  // Bytes mostly, as curses delivers them; now and then a code no byte has.
  raw.code = raw.isFunctionKey    ? data.ConsumeIntegralInRange<std::int32_t>(0400, 01000)
             : data.ConsumeBool() ? data.ConsumeIntegralInRange<std::int32_t>(-1, 0x11FFFF)
                                  : data.ConsumeIntegral<std::uint8_t>();
  return raw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::string keyName;
  term::DecodeContext context;
  // Input the decoder took and handed back comes first, as the backend has it.
  std::deque<term::RawInput> pending;
  context.lookAhead = [&]() -> std::optional<term::RawInput> {
    if (!pending.empty()) {
      const term::RawInput next = pending.front();
      pending.pop_front();
      return next;
    }
    if (data.remaining_bytes() == 0 || data.ConsumeBool())
      return std::nullopt;
    return NextRaw(data);
  };
  context.replyLookAhead = context.lookAhead;
  context.keyName = [&](std::int32_t) -> std::string_view {
    keyName =
        data.ConsumeBool()
            ? std::string(
                  kKeyNames[data.ConsumeIntegralInRange<std::size_t>(0, kKeyNames.size() - 1)])
            : data.ConsumeRandomLengthString(12);
    return keyName;
  };
  context.mouse = [&] {
    std::vector<term::MouseReport> reports(data.ConsumeIntegralInRange<std::size_t>(0, 3));
    for (term::MouseReport& report : reports) {
      report.line = data.ConsumeIntegral<std::int16_t>();
      report.column = data.ConsumeIntegral<std::int16_t>();
      report.button1Pressed = data.ConsumeBool();
      report.button1Released = data.ConsumeBool();
    }
    return reports;
  };
  context.utf8 = data.ConsumeBool();
  context.narrow = [](std::uint8_t byte) -> std::optional<char32_t> { return byte; };
  context.size = [&] {
    return tk::TerminalSize{data.ConsumeIntegral<std::int16_t>(),
                            data.ConsumeIntegral<std::int16_t>()};
  };

  testsupport::HeadlessProgram program;
  program.Create(data.ConsumeBool() ? 25 : 50, 80);
  program.Launch();
  for (int units = 0; units < 512 && (!pending.empty() || data.remaining_bytes() > 0); ++units) {
    term::RawInput raw;
    if (pending.empty()) {
      raw = NextRaw(data);
    } else {
      raw = pending.front();
      pending.pop_front();
    }
    const term::Decoded decoded = term::DecodeInput(raw, context);
    if (decoded.leftover) {
      pending.insert(pending.begin(), decoded.replay.begin(), decoded.replay.end());
      pending.push_front(*decoded.leftover);
    }
    if (decoded.kind == term::Decoded::Kind::Event)
      program.Screen().Push(decoded.event);
    for (const tk::Event& event : decoded.following)
      program.Screen().Push(event);
  }
  program.Run();
  return 0;
}

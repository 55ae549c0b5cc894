// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "chem/composition.h"
#include "support/headless_program.h"

namespace robustness {

// The whole program on a headless screen, fed one random event each time the
// input runs dry, also inside modal loops, with the invariants checked after
// every event. When the program ends (Exit, the control menu's Close, a quit
// request) it is started again on the current screen size.
class RandomRun : private testsupport::HeadlessProgram {
 public:
  RandomRun(std::uint64_t seed, std::int32_t events);

  // Runs until `events` events were sent or an invariant failed. Failures are
  // reported through GoogleTest with the seed, the event number and the
  // events that led there.
  void Run();

  std::int32_t EventsSent() const { return sent_; }
  std::int32_t Restarts() const { return restarts_; }
  std::int32_t RefusalTransients() const { return refusalTransients_; }
  std::int32_t LayoutSwitches() const { return layoutSwitches_; }
  std::int32_t BoxesSeen() const { return boxesSeen_; }
  // Incremented after each event; a watchdog reads it to tell a hang.
  std::int64_t Progress() const { return progress_; }

 private:
  void StartProgram();
  void OnIdle();
  void SendRandomEvent();
  void SendKeyEvent(std::int32_t pick);
  void SendForcedEvent();
  void Log(std::string what);

  bool CheckInvariants();
  bool CheckFocus();
  bool CheckSymbols();
  bool CheckCounts();
  bool CheckColours();
  bool CheckResults();
  void TrackRefusal();
  std::vector<std::u32string> ExpectedSurface(chem::RowTable table) const;
  std::vector<std::u32string> DrawnSurface() const;
  bool BoxShown() const;
  void Fail(const std::string& what);

  std::uint64_t seed_;
  std::int32_t target_;
  std::mt19937_64 random_;
  std::int16_t lines_ = 25;
  std::int16_t columns_ = 80;

  std::vector<std::u32string> helpPanel_;  // surface of a fresh 25-line form

  // State before the event now being handled, for the refusal transient.
  std::array<std::string, chem::kMaxRows> symbolsBefore_;
  int bellsBefore_ = 0;
  // The row whose symbol was refused while the focus stays in its field, and
  // the symbol it held before; -1 when no refusal is pending.
  std::int16_t refusedRow_ = -1;
  std::string refusedSymbol_;
  std::int16_t lastRowBefore_ = 9;

  std::int32_t sent_ = 0;
  std::int32_t quietInBox_ = 0;  // events since a box or the control menu opened
  std::int32_t quietTooSmall_ = 0;
  std::int32_t restarts_ = 0;
  std::int32_t refusalTransients_ = 0;
  std::int32_t layoutSwitches_ = 0;
  std::int32_t boxesSeen_ = 0;
  bool failed_ = false;
  bool boxShown_ = false;  // a box's title is on the screen after this event
  std::atomic<std::int64_t> progress_{0};
  std::deque<std::string> recent_;
  std::string pendingText_;  // a formula or a long count, typed one key per event  // the last
                             // events, for the failure message
};

}  // namespace robustness

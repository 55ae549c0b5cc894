// SPDX-License-Identifier: MIT
// The program under a long stream of random input, checked after every event.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "random_run.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr std::int32_t kEvents = 100000;
// No single event may take this long; the watchdog ends a hung run.
constexpr auto kHangLimit = std::chrono::seconds(60);

std::uint64_t SeedFromEnvironment() {
  const char* text = std::getenv("QUANTORA_SEED");
  if (text == nullptr || *text == '\0')
    return kDefaultSeed;
  if (std::string(text) == "random")
    return std::random_device{}();
  return std::strtoull(text, nullptr, 10);
}

// Aborts the process, naming the seed, when the run stops making progress.
class Watchdog {
 public:
  Watchdog(const robustness::RandomRun& run, std::uint64_t seed)
      : thread_([this, &run, seed] {
          std::unique_lock lock(mutex_);
          std::int64_t seen = -1;
          while (!done_) {
            if (wake_.wait_for(lock, kHangLimit, [this] { return done_; }))
              break;
            const std::int64_t now = run.Progress();
            if (now == seen) {
              std::fprintf(stderr, "no progress for %lld s at event %d, seed %llu\n",
                           static_cast<long long>(kHangLimit.count()), run.EventsSent(),
                           static_cast<unsigned long long>(seed));
              std::abort();
            }
            seen = now;
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

TEST(RandomInput, EveryEventKeepsFocusSymbolsAndResultsConsistent) {
  const std::uint64_t seed = SeedFromEnvironment();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::cout << "seed " << seed << "\n";
  robustness::RandomRun run(seed, kEvents);
  {
    Watchdog watchdog(run, seed);
    run.Run();
  }
  EXPECT_EQ(run.EventsSent(), kEvents);
  std::cout << "restarts " << run.Restarts() << ", layout switches " << run.LayoutSwitches()
            << ", boxes " << run.BoxesSeen() << ", refused symbols " << run.RefusalTransients()
            << "\n";
  if (::testing::Test::HasFailure())
    return;
  // The stream reached the states the invariants are about.
  EXPECT_GT(run.Restarts(), 0);
  EXPECT_GT(run.LayoutSwitches(), 0);
  EXPECT_GT(run.BoxesSeen(), 0);
  EXPECT_GT(run.RefusalTransients(), 0);
}

}  // namespace

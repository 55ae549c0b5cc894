// SPDX-License-Identifier: MIT
// The pool that works on items in threads and hands them over in order.
#include "cli/ordered_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace cli {
namespace {

// Items of uneven cost, so that later ones often finish first: each slot
// holds an item's number, the work squares it after a pause of 0 to 300 us.
struct PoolRun {
  std::vector<std::int64_t> handedOver;
  std::int64_t mostInFlight = 0;
  std::int16_t highestWorker = -1;
};

PoolRun Squares(std::int16_t jobs, std::int32_t window, std::int64_t items) {
  PoolRun run;
  std::vector<std::int64_t> slots(static_cast<std::size_t>(window));
  std::atomic<std::int16_t> highestWorker{-1};
  std::int64_t submitted = 0;
  OrderedPool pool(
      jobs, window,
      [&](std::int16_t worker, std::int32_t slot) {
        std::int16_t seen = highestWorker.load();
        while (worker > seen && !highestWorker.compare_exchange_weak(seen, worker)) {
        }
        std::int64_t& item = slots[static_cast<std::size_t>(slot)];
        std::this_thread::sleep_for(std::chrono::microseconds((item * 7919) % 300));
        item *= item;
      },
      [&](std::int32_t slot) { run.handedOver.push_back(slots[static_cast<std::size_t>(slot)]); });
  for (std::int64_t i = 0; i < items; ++i) {
    const std::int32_t slot = pool.Reserve();
    run.mostInFlight = std::max(run.mostInFlight,
                                submitted - static_cast<std::int64_t>(run.handedOver.size()) + 1);
    slots[static_cast<std::size_t>(slot)] = i;
    pool.Submit();
    ++submitted;
  }
  pool.Finish();
  run.highestWorker = highestWorker.load();
  return run;
}

TEST(OrderedPoolTest, HandsOverInTheOrderSubmittedWithAtMostTheWindowInFlight) {
  struct Case {
    std::int16_t jobs;
    std::int32_t window;
  };
  constexpr Case kCases[] = {{1, 1}, {1, 4}, {2, 2}, {3, 12}, {8, 32}};
  constexpr std::int64_t kItems = 400;
  std::vector<std::int64_t> expected;
  for (std::int64_t i = 0; i < kItems; ++i) {
    expected.push_back(i * i);
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.jobs << " jobs, window " << c.window);
    const PoolRun run = Squares(c.jobs, c.window, kItems);
    EXPECT_EQ(run.handedOver, expected);
    EXPECT_LE(run.mostInFlight, c.window);
    EXPECT_LT(run.highestWorker, c.jobs);
  }
}

// The threads start as items come: one item is worked on by one worker.
TEST(OrderedPoolTest, StartsNoMoreThreadsThanItems) {
  const PoolRun run = Squares(8, 32, 1);
  EXPECT_EQ(run.handedOver, std::vector<std::int64_t>{0});
  EXPECT_EQ(run.highestWorker, 0);
}

// Finish may come more than once; a pool left without it ends its threads.
TEST(OrderedPoolTest, TakesItemsAfterFinishAndEndsWithoutIt) {
  std::vector<std::int32_t> handedOver;
  std::vector<std::int32_t> slots(4);
  std::int32_t next = 0;
  {
    OrderedPool pool(
        3, 4,
        [&](std::int16_t, std::int32_t slot) { slots[static_cast<std::size_t>(slot)] += 100; },
        [&](std::int32_t slot) { handedOver.push_back(slots[static_cast<std::size_t>(slot)]); });
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 3; ++i) {
        slots[static_cast<std::size_t>(pool.Reserve())] = next++;
        pool.Submit();
      }
      pool.Finish();
    }
    slots[static_cast<std::size_t>(pool.Reserve())] = next++;
    pool.Submit();
  }
  EXPECT_EQ(handedOver, (std::vector<std::int32_t>{100, 101, 102, 103, 104, 105}));
}

}  // namespace
}  // namespace cli

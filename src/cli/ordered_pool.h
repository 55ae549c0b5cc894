// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

// Items worked on by a pool of threads and handed over in the order they
// were submitted. The caller keeps `window` slots of its own: at most that
// many items are in flight, so that memory stays bounded however many are
// submitted, and each slot is reused once its item is handed over.
//
// Work runs on the pool's threads, each with its worker number, so that a
// worker can keep storage of its own; hand-overs run on the calling thread
// alone, during Reserve and Finish. With one job there are no threads: each
// item is worked on and handed over within Submit. The threads start as the
// items come, up to `jobs`.
class OrderedPool {
 public:
  using Work = std::function<void(std::int16_t worker, std::int32_t slot)>;
  using HandOver = std::function<void(std::int32_t slot)>;

  OrderedPool(std::int16_t jobs, std::int32_t window, Work work, HandOver handOver);
  OrderedPool(const OrderedPool&) = delete;
  OrderedPool& operator=(const OrderedPool&) = delete;
  // Ends the threads; items not yet handed over are dropped.
  ~OrderedPool();

  // The slot for the next item: the items that are done are handed over
  // first, and while every slot is in flight the oldest is waited for.
  std::int32_t Reserve();
  // Starts the work on the slot that Reserve gave.
  void Submit();
  // Hands over every item submitted, waiting for each; the pool can take
  // more items after it.
  void Finish();

 private:
  std::int32_t SlotOf(std::int64_t item) const { return static_cast<std::int32_t>(item % window_); }
  // Hands over the oldest item while it is done; with `wait`, until `until` items are.
  void HandOverDone(std::unique_lock<std::mutex>& lock, std::int64_t until);
  void RunWorker(std::int16_t worker);

  std::int16_t jobs_;
  std::int32_t window_;
  Work work_;
  HandOver handOver_;
  std::mutex mutex_;
  std::condition_variable workReady_;  // an item to work on, or the end
  std::condition_variable itemDone_;
  // Items are numbered from 0 in the order submitted: those below handedOver_
  // are handed over, those below started_ taken by a worker, those below
  // submitted_ submitted; done_ marks each slot's item finished.
  std::int64_t handedOver_ = 0;
  std::int64_t started_ = 0;
  std::int64_t submitted_ = 0;
  std::vector<char> done_;
  std::int16_t idle_ = 0;  // workers waiting for an item
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace cli

// SPDX-License-Identifier: MIT
#include "cli/ordered_pool.h"

#include <algorithm>

namespace cli {

OrderedPool::OrderedPool(std::int16_t jobs, std::int32_t window, Work work, HandOver handOver)
    : jobs_(std::max<std::int16_t>(jobs, 1)),
      window_(std::max<std::int32_t>(window, 1)),
      work_(std::move(work)),
      handOver_(std::move(handOver)),
      done_(static_cast<std::size_t>(window_), 0) {}

OrderedPool::~OrderedPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  workReady_.notify_all();
  for (std::thread& thread : threads_) {
    thread.join();
  }
}

std::int32_t OrderedPool::Reserve() {
  std::unique_lock<std::mutex> lock(mutex_);
  HandOverDone(lock, submitted_ - window_ + 1);
  return SlotOf(submitted_);
}

void OrderedPool::Submit() {
  if (jobs_ == 1) {
    const std::int32_t slot = SlotOf(submitted_);
    work_(0, slot);
    handOver_(slot);
    ++submitted_;
    handedOver_ = started_ = submitted_;
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done_[static_cast<std::size_t>(SlotOf(submitted_))] = 0;
    ++submitted_;
    if (static_cast<std::int16_t>(threads_.size()) < jobs_ && submitted_ - started_ > idle_) {
      const auto worker = static_cast<std::int16_t>(threads_.size());
      threads_.emplace_back([this, worker] { RunWorker(worker); });
    }
  }
  workReady_.notify_one();
}

void OrderedPool::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  HandOverDone(lock, submitted_);
}

void OrderedPool::HandOverDone(std::unique_lock<std::mutex>& lock, std::int64_t until) {
  while (handedOver_ < submitted_) {
    const std::int32_t slot = SlotOf(handedOver_);
    if (done_[static_cast<std::size_t>(slot)] == 0) {
      if (handedOver_ >= until) {
        return;
      }
      itemDone_.wait(lock, [&] { return done_[static_cast<std::size_t>(slot)] != 0; });
    }
    lock.unlock();
    handOver_(slot);
    lock.lock();
    ++handedOver_;
  }
}

void OrderedPool::RunWorker(std::int16_t worker) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    workReady_.wait(lock, [&] { return ending_ || started_ < submitted_; });
    --idle_;
    if (ending_) {
      return;
    }
    const std::int32_t slot = SlotOf(started_++);
    lock.unlock();
    work_(worker, slot);
    lock.lock();
    done_[static_cast<std::size_t>(slot)] = 1;
    itemDone_.notify_one();
  }
}

}  // namespace cli

// A Subscriber for stream tests: records every signal with the thread it arrived on, and lets a test
// wait (with a safety time-out) until a terminal signal has arrived. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/internal/functional/reactive/subscriber.h"

namespace tellovant::test_support {

template <class T>
class RecordingSubscriber final : public sdk::internal::functional::reactive::Subscriber<T> {
 public:
  void onNext(T item) override {
    std::lock_guard guard(lock_);
    items_.push_back(std::move(item));
    threads_.push_back(std::this_thread::get_id());
  }
  void onError(std::exception_ptr error) override {
    {
      std::lock_guard guard(lock_);
      errors_.push_back(std::move(error));
      threads_.push_back(std::this_thread::get_id());
    }
    changed_.notify_all();
  }
  void onCompleted() override {
    {
      std::lock_guard guard(lock_);
      ++completions_;
      threads_.push_back(std::this_thread::get_id());
    }
    changed_.notify_all();
  }

  std::vector<T> items() const {
    std::lock_guard guard(lock_);
    return items_;
  }
  std::vector<std::exception_ptr> errors() const {
    std::lock_guard guard(lock_);
    return errors_;
  }
  int completions() const {
    std::lock_guard guard(lock_);
    return completions_;
  }
  int terminals() const {
    std::lock_guard guard(lock_);
    return completions_ + static_cast<int>(errors_.size());
  }
  // The thread of every signal, in arrival order.
  std::vector<std::thread::id> threads() const {
    std::lock_guard guard(lock_);
    return threads_;
  }
  // Waits until a terminal signal arrived; false when none came within `timeout`.
  bool awaitTerminal(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [this] { return completions_ + errors_.size() > 0; });
  }

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  std::vector<T> items_;
  std::vector<std::exception_ptr> errors_;
  int completions_ = 0;
  std::vector<std::thread::id> threads_;
};

}  // namespace tellovant::test_support

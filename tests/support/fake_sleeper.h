// A Sleeper for tests: records every requested delay and returns at once, so code that waits (retry
// pauses, timers) runs without real time passing. ScopedFakeSleeper installs one as the SDK's default
// sleeper for the life of a test and restores the previous default afterwards. Thread-safe.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/internal/core/util/sleeper.h"

namespace tellovant::test_support {

class FakeSleeper final : public sdk::internal::core::util::Sleeper {
 public:
  struct Call {
    std::chrono::milliseconds duration;
    std::thread::id thread;
  };

  void sleep(std::chrono::milliseconds duration) override {
    std::lock_guard guard(lock_);
    calls_.push_back({duration, std::this_thread::get_id()});
  }

  std::vector<Call> calls() const {
    std::lock_guard guard(lock_);
    return calls_;
  }
  std::vector<std::chrono::milliseconds> durations() const {
    std::vector<std::chrono::milliseconds> out;
    for (const auto& call : calls()) out.push_back(call.duration);
    return out;
  }

 private:
  mutable std::mutex lock_;
  std::vector<Call> calls_;
};

class ScopedFakeSleeper {
 public:
  ScopedFakeSleeper()
      : previous_(sdk::internal::core::util::Sleeper::getDefault()), fake_(std::make_shared<FakeSleeper>()) {
    sdk::internal::core::util::Sleeper::setDefault(fake_);
  }
  ~ScopedFakeSleeper() { sdk::internal::core::util::Sleeper::setDefault(previous_); }
  ScopedFakeSleeper(const ScopedFakeSleeper&) = delete;
  ScopedFakeSleeper& operator=(const ScopedFakeSleeper&) = delete;

  FakeSleeper& operator*() const { return *fake_; }
  FakeSleeper* operator->() const { return fake_.get(); }

 private:
  std::shared_ptr<sdk::internal::core::util::Sleeper> previous_;
  std::shared_ptr<FakeSleeper> fake_;
};

}  // namespace tellovant::test_support

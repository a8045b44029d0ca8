// A Clock for tests whose time the test sets and moves on, so expiries are checked without waiting.
// ScopedFakeClock installs one as the SDK's default clock for the life of a test and restores the
// previous default afterwards. Thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sdk/internal/core/util/clock.h"

namespace tellovant::test_support {

class FakeClock final : public sdk::internal::core::util::Clock {
 public:
  explicit FakeClock(int64_t startMillis = 1'700'000'000'000) : now_(startMillis) {}

  int64_t currentTimeMillis() override { return now_.load(); }
  void set(int64_t millis) { now_.store(millis); }
  void advance(int64_t millis) { now_.fetch_add(millis); }

 private:
  std::atomic<int64_t> now_;
};

class ScopedFakeClock {
 public:
  ScopedFakeClock()
      : previous_(sdk::internal::core::util::Clock::getDefault()), fake_(std::make_shared<FakeClock>()) {
    sdk::internal::core::util::Clock::setDefault(fake_);
  }
  ~ScopedFakeClock() { sdk::internal::core::util::Clock::setDefault(previous_); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;

  FakeClock& operator*() const { return *fake_; }
  FakeClock* operator->() const { return fake_.get(); }

 private:
  std::shared_ptr<sdk::internal::core::util::Clock> previous_;
  std::shared_ptr<FakeClock> fake_;
};

}  // namespace tellovant::test_support

// A Sleeper that holds a polling thread in each wait until the test lets one period pass, so the test
// decides when the next poll happens. Counts the waits begun; open() lets every wait pass for good.
// Waits of the test itself give up after 10 seconds, so a broken poller fails the test instead of
// hanging it. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "sdk/internal/core/util/sleeper.h"

namespace tellovant::test_support {

class SteppingSleeper final : public sdk::internal::core::util::Sleeper {
 public:
  void sleep(std::chrono::milliseconds duration) override {
    std::unique_lock guard(lock_);
    durations_.push_back(duration);
    changed_.notify_all();
    changed_.wait(guard, [&] { return open_ || steps_ > 0; });
    if (!open_) --steps_;
  }

  // Waits until `count` waits have begun (the poll before the count-th wait is done).
  bool awaitWaits(size_t count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return durations_.size() >= count; });
  }
  // Ends the wait in progress, so one more poll runs.
  void step() {
    std::lock_guard guard(lock_);
    ++steps_;
    changed_.notify_all();
  }
  void open() {
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<std::chrono::milliseconds> durations() {
    std::lock_guard guard(lock_);
    return durations_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::chrono::milliseconds> durations_;
  int steps_ = 0;
  bool open_ = false;
};

}  // namespace tellovant::test_support

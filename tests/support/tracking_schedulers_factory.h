// A SchedulersFactory for tests of use cases: a new background scheduler per run, as the SDK's factory
// gives, and the answer whether every run it served has ended (its scheduler shut down). A use-case run
// delivers its last steps through the main queue after its outcome, so a test waits for this before its
// main queue goes:
//   ASSERT_TRUE(mainQueue.runUntil([&] { return schedulers->allRunsEnded(); }, 10s));
// The end of a run is counted by a task on the main queue, not where the scheduler was shut down: a run
// may end on its own thread without posting anything, and runUntil asks again only after a task. So
// allRunsEnded changes only on the main thread, and a run's last touch of the queue is before the
// answer that lets the test destroy it. Thread-safe.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "hostkit/main_queue.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"

namespace tellovant::test_support {

class TrackingSchedulersFactory final : public sdk::internal::functional::reactive::SchedulersFactory {
 public:
  // `mainQueue` is where the test waits for the runs; it must outlive every run.
  explicit TrackingSchedulersFactory(hostkit::MainQueue& mainQueue) : mainQueue_(mainQueue) {}

  std::shared_ptr<sdk::internal::functional::reactive::Scheduler> getScheduler() override {
    ++counts_->handedOut;
    return std::make_shared<Tracked>(counts_, mainQueue_);
  }
  bool allRunsEnded() const { return counts_->shutDown.load() == counts_->handedOut.load(); }

 private:
  struct Counts {
    std::atomic<int> handedOut{0};
    std::atomic<int> shutDown{0};
  };

  class Tracked final : public sdk::internal::functional::reactive::Scheduler {
   public:
    Tracked(std::shared_ptr<Counts> counts, hostkit::MainQueue& mainQueue)
        : counts_(std::move(counts)), mainQueue_(mainQueue) {}
    void perform(std::shared_ptr<sdk::internal::functional::VoidFunc<>> action) override {
      inner_.perform(std::move(action));
    }
    void shutdown() override {
      inner_.shutdown();
      if (!done_.exchange(true)) mainQueue_.post([counts = counts_] { ++counts->shutDown; });
    }

   private:
    const std::shared_ptr<Counts> counts_;
    hostkit::MainQueue& mainQueue_;
    std::atomic<bool> done_{false};
    sdk::internal::functional::reactive::BackgroundScheduler inner_;
  };

  hostkit::MainQueue& mainQueue_;
  const std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace tellovant::test_support

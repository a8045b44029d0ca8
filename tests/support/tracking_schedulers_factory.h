// A SchedulersFactory for tests of use cases: a new background scheduler per run, as the SDK's factory
// gives, and the answer whether every run it served has ended (its scheduler shut down). A use-case run
// delivers its last steps through the main queue after its outcome, so a test waits for this before its
// main queue goes:
//   ASSERT_TRUE(mainQueue.runUntil([&] { return schedulers->allRunsEnded(); }, 10s));
// Thread-safe.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"

namespace tellovant::test_support {

class TrackingSchedulersFactory final : public sdk::internal::functional::reactive::SchedulersFactory {
 public:
  std::shared_ptr<sdk::internal::functional::reactive::Scheduler> getScheduler() override {
    ++counts_->handedOut;
    return std::make_shared<Tracked>(counts_);
  }
  bool allRunsEnded() const { return counts_->shutDown.load() == counts_->handedOut.load(); }

 private:
  struct Counts {
    std::atomic<int> handedOut{0};
    std::atomic<int> shutDown{0};
  };

  class Tracked final : public sdk::internal::functional::reactive::Scheduler {
   public:
    explicit Tracked(std::shared_ptr<Counts> counts) : counts_(std::move(counts)) {}
    void perform(std::shared_ptr<sdk::internal::functional::VoidFunc<>> action) override {
      inner_.perform(std::move(action));
    }
    void shutdown() override {
      inner_.shutdown();
      if (!done_.exchange(true)) ++counts_->shutDown;
    }

   private:
    const std::shared_ptr<Counts> counts_;
    std::atomic<bool> done_{false};
    sdk::internal::functional::reactive::BackgroundScheduler inner_;
  };

  const std::shared_ptr<Counts> counts_ = std::make_shared<Counts>();
};

}  // namespace tellovant::test_support

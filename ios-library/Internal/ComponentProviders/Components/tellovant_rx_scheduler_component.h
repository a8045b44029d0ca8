// The platform's main-thread scheduler: the callback scheduler on which every use case delivers its
// outcome. Work handed over on the main thread runs at once, before perform returns; from any other
// thread it is queued to the main queue and runs there in the order handed over. Shutting it down does
// nothing: the main thread is never shut down. Stateless apart from the queue it uses; thread-safe.
#pragma once

#include <memory>

#include "hostkit/main_queue.h"
#include "sdk/internal/functional/reactive/scheduler.h"

namespace tellovant::ios {

class TellovantRXSchedulerComponent final : public sdk::internal::functional::reactive::Scheduler {
 public:
  // A scheduler on the process's main queue.
  TellovantRXSchedulerComponent();
  // A scheduler on `mainQueue`, which must outlive it.
  explicit TellovantRXSchedulerComponent(hostkit::MainQueue& mainQueue);

  // Runs the action's callVoid on the main thread (inline when already there). A null action does nothing.
  void perform(std::shared_ptr<sdk::internal::functional::VoidFunc<>> action) override;
  // Does nothing; the scheduler stays usable.
  void shutdown() override {}

 private:
  hostkit::MainQueue& mainQueue_;
};

}  // namespace tellovant::ios

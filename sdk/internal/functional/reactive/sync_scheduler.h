// The immediate scheduler: runs every action inline on the calling thread. It is the default of every
// stream, has no state and one shared instance; safe to use from any thread.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/scheduler.h"

namespace tellovant::sdk::internal::functional::reactive {

class SyncScheduler final : public Scheduler {
 public:
  // The one instance, made on first use.
  static const std::shared_ptr<SyncScheduler>& INSTANCE();

  SyncScheduler(const SyncScheduler&) = delete;
  SyncScheduler& operator=(const SyncScheduler&) = delete;

  // Runs the action before returning; an error it raises reaches the caller. A null action is a
  // NullPointerException.
  void perform(std::shared_ptr<VoidFunc<>> action) override;
  // Does nothing; the instance stays usable.
  void shutdown() override {}

 private:
  SyncScheduler() = default;
};

}  // namespace tellovant::sdk::internal::functional::reactive

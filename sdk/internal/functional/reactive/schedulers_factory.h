// Hands out the background scheduler of one use-case run. Implementations are safe from any thread.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/scheduler.h"

namespace tellovant::sdk::internal::functional::reactive {

class SchedulersFactory {
 public:
  virtual ~SchedulersFactory() = default;

  // The scheduler for one use-case run.
  virtual std::shared_ptr<Scheduler> getScheduler() = 0;
};

}  // namespace tellovant::sdk::internal::functional::reactive

// The default SchedulersFactory: every call gives a new background scheduler (Schedulers::io), so no two
// use-case runs share a worker thread. Stateless; safe from any thread.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/schedulers.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"

namespace tellovant::sdk::internal::functional::reactive {

class DefaultSchedulersFactory final : public SchedulersFactory {
 public:
  // A new BackgroundScheduler.
  std::shared_ptr<Scheduler> getScheduler() override { return Schedulers::io(); }
};

}  // namespace tellovant::sdk::internal::functional::reactive

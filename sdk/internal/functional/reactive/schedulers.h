// The two ready-made schedulers of the stream library. Never instantiated; thread-safe.
#pragma once

#include <memory>

#include "sdk/internal/functional/reactive/scheduler.h"

namespace tellovant::sdk::internal::functional::reactive {

class Schedulers {
 public:
  Schedulers() = delete;

  // A new BackgroundScheduler on every call, each with its own worker thread.
  static std::shared_ptr<Scheduler> io();
  // SyncScheduler::INSTANCE(), the same object on every call.
  static std::shared_ptr<Scheduler> immediate();
};

}  // namespace tellovant::sdk::internal::functional::reactive

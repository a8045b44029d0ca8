// Where stream work runs. Streams start their source on their subscribe scheduler and deliver
// to their subscribers on their observe scheduler. Implementations are safe to call from any thread.
#pragma once

#include <memory>

#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::internal::functional::reactive {

class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // Runs the action's callVoid, now or later, on a thread the scheduler chooses.
  virtual void perform(std::shared_ptr<VoidFunc<>> action) = 0;
  // Releases the scheduler's thread; what a later perform does depends on the kind.
  virtual void shutdown() = 0;
};

}  // namespace tellovant::sdk::internal::functional::reactive

/*
 * Runs each action inside perform itself, so nested performs deepen the caller's stack.
 */
#include "sdk/internal/functional/reactive/sync_scheduler.h"

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::functional::reactive {

const std::shared_ptr<SyncScheduler>& SyncScheduler::INSTANCE() {
  // The heap-held pointer is never deleted, so the returned reference stays valid even during
  // static destruction.
  static const auto& instance = *new std::shared_ptr<SyncScheduler>(new SyncScheduler());
  return instance;
}

void SyncScheduler::perform(std::shared_ptr<VoidFunc<>> action) {
  if (!action) throw core::exception::NullPointerException(std::string("action can not be null"));
  action->callVoid();
}

}  // namespace tellovant::sdk::internal::functional::reactive

#include "sdk/internal/functional/reactive/background_scheduler.h"

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/thread_pool.h"

namespace tellovant::sdk::internal::functional::reactive {

void BackgroundScheduler::perform(std::shared_ptr<VoidFunc<>> action) {
  if (!action) throw core::exception::NullPointerException(std::string("action can not be null"));
  auto task = [action = std::move(action)] { action->callVoid(); };
  if (executor_.execute(task)) return;
  // The executor is shut down: the action gets a pooled thread of its own, unordered with any other.
  ThreadPool::execute(std::move(task));
}

void BackgroundScheduler::shutdown() { executor_.shutdown(); }

}  // namespace tellovant::sdk::internal::functional::reactive

#include "sdk/internal/functional/reactive/single_thread_executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "sdk/internal/core/util/abandoned.h"
#include "sdk/internal/core/util/process_exit.h"
#include "sdk/internal/functional/reactive/error_stream.h"
#include "sdk/internal/functional/reactive/thread_pool.h"

namespace tellovant::sdk::internal::functional::reactive {

struct SingleThreadExecutor::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::function<void()>> queue;
  bool shutdown = false;
  bool draining = false;  // a pooled thread serves this executor (from its first task until shutdown)
  bool terminated = false;
};

SingleThreadExecutor::SingleThreadExecutor() : state_(std::make_shared<State>()) {}

// The drain holds its own reference to the state, so the queued tasks run without this object.
SingleThreadExecutor::~SingleThreadExecutor() { shutdown(); }

bool SingleThreadExecutor::execute(std::function<void()> task) {
  std::lock_guard guard(state_->lock);
  if (state_->shutdown) return false;
  state_->queue.push_back(std::move(task));
  state_->changed.notify_all();
  if (!state_->draining) {
    try {
      ThreadPool::execute([state = state_] { drain(state); });
    } catch (...) {
      state_->queue.pop_back();
      throw;
    }
    state_->draining = true;
  }
  return true;
}

void SingleThreadExecutor::shutdown() {
  std::lock_guard guard(state_->lock);
  if (state_->shutdown) return;
  state_->shutdown = true;
  if (!state_->draining) state_->terminated = true;
  state_->changed.notify_all();
}

bool SingleThreadExecutor::isShutdown() const {
  std::lock_guard guard(state_->lock);
  return state_->shutdown;
}

bool SingleThreadExecutor::awaitTermination(std::chrono::milliseconds timeout) {
  std::unique_lock guard(state_->lock);
  return state_->changed.wait_for(guard, timeout, [this] { return state_->terminated; });
}

void SingleThreadExecutor::drain(const std::shared_ptr<State>& state) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock guard(state->lock);
      state->changed.wait(guard, [&] { return !state->queue.empty() || state->shutdown; });
      if (state->queue.empty()) {
        // Shut down and done: the pooled thread goes back.
        state->draining = false;
        state->terminated = true;
        state->changed.notify_all();
        return;
      }
      // The process exits: the queued tasks stay undone, and the executor is never drained again. Its
      // state stays referenced, tasks and all: what they hold may be all that refers to the executor.
      if (core::util::ProcessExit::hasBegun()) {
        core::util::Abandoned::keep(state);
        return;
      }
      task = std::move(state->queue.front());
      state->queue.pop_front();
    }
    try {
      if (task) task();
    } catch (...) {
      ErrorStream::write(std::current_exception());
    }
    // Released outside the lock: dropping what the task captured may drop this executor's owner.
    task = nullptr;
  }
}

}  // namespace tellovant::sdk::internal::functional::reactive

#include "sdk/internal/functional/reactive/single_thread_executor.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::sdk::internal::functional::reactive {

struct SingleThreadExecutor::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::function<void()>> queue;
  bool shutdown = false;
  bool started = false;
  bool terminated = false;
  std::thread worker;
};

SingleThreadExecutor::SingleThreadExecutor() : state_(std::make_shared<State>()) {}

SingleThreadExecutor::~SingleThreadExecutor() {
  shutdown();
  std::thread worker;
  {
    std::lock_guard guard(state_->lock);
    worker = std::move(state_->worker);
  }
  // The worker holds its own reference to the state, so it can finish without this object; this may
  // even run on the worker itself when a task drops the last owner.
  if (worker.joinable()) worker.detach();
}

bool SingleThreadExecutor::execute(std::function<void()> task) {
  std::lock_guard guard(state_->lock);
  if (state_->shutdown) return false;
  if (!state_->started) {
    state_->worker = std::thread(&SingleThreadExecutor::work, state_);
    state_->started = true;
  }
  state_->queue.push_back(std::move(task));
  state_->changed.notify_all();
  return true;
}

void SingleThreadExecutor::shutdown() {
  std::lock_guard guard(state_->lock);
  if (state_->shutdown) return;
  state_->shutdown = true;
  if (!state_->started) state_->terminated = true;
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

void SingleThreadExecutor::work(const std::shared_ptr<State>& state) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock guard(state->lock);
      state->changed.wait(guard, [&] { return !state->queue.empty() || state->shutdown; });
      if (state->queue.empty()) {
        state->terminated = true;
        state->changed.notify_all();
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

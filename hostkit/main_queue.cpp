#include "hostkit/main_queue.h"

#include <stdexcept>
#include <string>

#include "sdk/internal/functional/reactive/error_stream.h"

namespace tellovant::hostkit {

MainQueue& MainQueue::main() {
  // Never destroyed: the library's worker threads may still post to it while the process exits.
  static MainQueue* const queue = new MainQueue();
  return *queue;
}

void MainQueue::bindToCurrentThread() {
  std::lock_guard guard(lock_);
  mainThread_ = std::this_thread::get_id();
}

bool MainQueue::isMainThread() const {
  std::lock_guard guard(lock_);
  return mainThread_ == std::this_thread::get_id();
}

void MainQueue::post(Task task) {
  if (!task) return;
  // Notify while holding the lock: once the main thread has run the task, it may destroy the queue,
  // and it cannot get there before this poster is done with the condition variable.
  std::lock_guard guard(lock_);
  tasks_.push_back(std::move(task));
  changed_.notify_all();
}

void MainQueue::perform(Task task) {
  if (!task) return;
  if (isMainThread()) {
    task();
    return;
  }
  post(std::move(task));
}

size_t MainQueue::drain() {
  requireMainThread("drain");
  size_t ran = 0;
  Task task;
  while (takeNext(task)) {
    runTask(task);
    ++ran;
  }
  return ran;
}

bool MainQueue::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  requireMainThread("runUntil");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    Task task;
    {
      std::unique_lock guard(lock_);
      if (!changed_.wait_until(guard, deadline, [this] { return !tasks_.empty(); })) break;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    runTask(task);
  }
  return done();
}

void MainQueue::run() {
  bindToCurrentThread();
  for (;;) {
    Task task;
    {
      std::unique_lock guard(lock_);
      changed_.wait(guard, [this] { return stopRequested_ || !tasks_.empty(); });
      if (stopRequested_) {
        stopRequested_ = false;
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    runTask(task);
  }
}

void MainQueue::stop() {
  {
    std::lock_guard guard(lock_);
    stopRequested_ = true;
  }
  changed_.notify_all();
}

size_t MainQueue::pending() const {
  std::lock_guard guard(lock_);
  return tasks_.size();
}

void MainQueue::requireMainThread(const char* operation) const {
  if (!isMainThread()) {
    throw std::logic_error(std::string("MainQueue::") + operation + " must run on the main thread");
  }
}

bool MainQueue::takeNext(Task& task) {
  std::lock_guard guard(lock_);
  if (tasks_.empty()) return false;
  task = std::move(tasks_.front());
  tasks_.pop_front();
  return true;
}

void MainQueue::runTask(Task& task) {
  try {
    task();
  } catch (...) {
    sdk::internal::functional::reactive::ErrorStream::write(std::current_exception());
  }
  task = nullptr;
}

}  // namespace tellovant::hostkit

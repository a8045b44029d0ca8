/*
 * Drives a loop: a start registers for connectivity, the first connected report claims that
 * registration and hands out a callback, and a failure reported there schedules another start. The
 * registration, callback and scheduled task hold the initialiser weakly, so pending work does not
 * keep it alive. Instances must be owned by a shared_ptr; otherwise weak_from_this is empty and a
 * connected report leads nowhere. The lock covers only the swap of the current registration.
 */
#include "sdk/internal/core/sdk_initializer.h"

#include <chrono>
#include <string>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/thread_scheduled_executor.h"

namespace tellovant::sdk::internal::core {

namespace {

log::Log& logger() {
  return log::TvLog::of<SdkInitializer>();
}

template <class T>
std::shared_ptr<T> required(std::shared_ptr<T> value, const char* name) {
  if (!value) throw exception::NullPointerException(std::string(name) + " can not be null");
  return value;
}

}  // namespace

// One start's registration with the monitor; held strongly only by the initialiser while current.
class SdkInitializer::OnInternetChangedListener final : public network::Reachability::OnInternetIsConnectedChangedListener {
 public:
  OnInternetChangedListener(std::weak_ptr<SdkInitializer> initializer, std::shared_ptr<Listener> listener)
      : initializer_(std::move(initializer)), listener_(std::move(listener)) {}

  void onInternetIsConnectedChanged(bool connected) override {
    if (!connected) return;
    if (auto initializer = initializer_.lock()) initializer->onConnected(*this, listener_);
  }

 private:
  // Weak because the initialiser owns the current registration; a strong pointer back would be a
  // cycle and neither would be freed.
  const std::weak_ptr<SdkInitializer> initializer_;
  const std::shared_ptr<Listener> listener_;
};

// The callback a run reports to: a failure schedules the next start.
class SdkInitializer::RetryingCallback final : public CompletionCallback {
 public:
  RetryingCallback(std::weak_ptr<SdkInitializer> initializer, std::shared_ptr<Listener> listener)
      : initializer_(std::move(initializer)), listener_(std::move(listener)) {}

  void onSuccess() override { logger().debug("Tellovant initialization successful"); }

  void onFailure(TellovantExceptionPtr error) override {
    logger().error("Tellovant initialization failed, exception:\n%s",
                   error ? exception::toStringOf(error.exceptionPtr()) : std::string("null"));
    // The text repeats RETRY_DELAY_MILLIS by hand (10000 ms is 10 seconds), so change the two
    // together.
    logger().debug("Initialization failed, retry in 10 seconds.");
    // Once the initialiser is gone, a failure is logged and the loop ends.
    if (auto initializer = initializer_.lock()) initializer->retry(listener_);
  }

 private:
  const std::weak_ptr<SdkInitializer> initializer_;
  const std::shared_ptr<Listener> listener_;
};

SdkInitializer::SdkInitializer(std::shared_ptr<network::Reachability> reachability,
                               std::shared_ptr<SessionStateChecker> sessionStateChecker)
    : SdkInitializer(std::move(reachability), std::move(sessionStateChecker),
                     std::make_shared<util::ThreadScheduledExecutor>()) {}

SdkInitializer::SdkInitializer(std::shared_ptr<network::Reachability> reachability,
                               std::shared_ptr<SessionStateChecker> sessionStateChecker,
                               std::shared_ptr<util::ScheduledExecutor> executor)
    : reachability_(required(std::move(reachability), "reachability")),
      sessionStateChecker_(required(std::move(sessionStateChecker), "sessionStateChecker")),
      executor_(required(std::move(executor), "executor")) {}

SdkInitializer::~SdkInitializer() {
  // A registration still waiting has nobody left to report to.
  if (onInternetChangedListener_) {
    reachability_->stopNotifying();
    reachability_->removeOnIsConnectedChangedListener(onInternetChangedListener_);
  }
}

void SdkInitializer::startInitialization(std::shared_ptr<Listener> listener) {
  required(listener, "listener");
  if (sessionStateChecker_->isInitialized()) return;
  auto registration = std::make_shared<OnInternetChangedListener>(weak_from_this(), std::move(listener));
  std::shared_ptr<OnInternetChangedListener> previous;
  {
    std::lock_guard guard(lock_);
    // The registration becomes current before the monitor learns of it, so even an immediate
    // report is recognised in onConnected. The monitor is called after the lock is released,
    // because onConnected takes the same non-recursive lock.
    previous = std::exchange(onInternetChangedListener_, registration);
  }
  if (previous) reachability_->removeOnIsConnectedChangedListener(previous);
  reachability_->addOnIsConnectedChangedListener(registration);
  reachability_->startNotifying();
}

void SdkInitializer::onConnected(const OnInternetChangedListener& registration,
                                 const std::shared_ptr<Listener>& listener) {
  std::shared_ptr<OnInternetChangedListener> current;
  {
    std::lock_guard guard(lock_);
    // Example: start A, then start B while still waiting. A late report for A finds B's
    // registration here and returns without calling A's listener.
    if (onInternetChangedListener_.get() != &registration) return;  // a later start replaced it
    // Emptying the slot under the lock makes a registration good for one run: a second connected
    // report finds null and returns. The local pointer also keeps the registration alive to the
    // end of the method, which matters because `listener` refers to a field inside it.
    current = std::exchange(onInternetChangedListener_, nullptr);
  }
  reachability_->stopNotifying();
  reachability_->removeOnIsConnectedChangedListener(current);
  // Asked again because the session may have become initialised between the start and this report.
  if (sessionStateChecker_->isInitialized()) return;
  listener->onReadyForInit(std::make_shared<RetryingCallback>(weak_from_this(), listener));
}

// Goes back through startInitialization instead of calling the listener directly, so a retry again
// waits for the network and stops if the session has been initialised meanwhile. The task holds
// the listener strongly, keeping it alive through the delay.
void SdkInitializer::retry(const std::shared_ptr<Listener>& listener) {
  executor_->schedule(
      [weak = weak_from_this(), listener] {
        if (auto initializer = weak.lock()) initializer->startInitialization(listener);
      },
      std::chrono::milliseconds(RETRY_DELAY_MILLIS));
}

}  // namespace tellovant::sdk::internal::core

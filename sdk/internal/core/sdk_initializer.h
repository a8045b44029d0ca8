// Decides when initialisation may run: not before the network is reachable, and again after every
// failure. `startInitialization` registers with the reachability monitor and starts its poll; at the
// first "connected" report it stops listening and hands the listener a completion callback with which
// the run reports. A failed run is logged and started over RETRY_DELAY_MILLIS later, without limit,
// until one succeeds; once the session is initialised a start does nothing.
//
// Thread-safety: every operation is safe from any thread. The current registration is guarded by a
// lock, and only the latest start's registration may start a run, so two starts while waiting call
// only the second listener. Listeners are called outside the lock: onReadyForInit on the monitor's
// polling thread. Retries run on the initialiser's own scheduled executor, one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/network/reachability.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/core/util/scheduled_executor.h"

namespace tellovant::sdk::internal::core {

class SdkInitializer final : public std::enable_shared_from_this<SdkInitializer> {
 public:
  // The pause between a failed run and the next start.
  static constexpr int64_t RETRY_DELAY_MILLIS = 10000;

  // Who runs the initialisation once the network is reachable.
  class Listener {
   public:
    virtual ~Listener() = default;
    // Starts the initialisation now and reports its outcome once to `callback`.
    virtual void onReadyForInit(std::shared_ptr<CompletionCallback> callback) = 0;
  };

  // Retries on an executor thread of its own. Both are required (NullPointerException).
  SdkInitializer(std::shared_ptr<network::Reachability> reachability,
                 std::shared_ptr<SessionStateChecker> sessionStateChecker);
  // Retries on `executor` (required).
  SdkInitializer(std::shared_ptr<network::Reachability> reachability,
                 std::shared_ptr<SessionStateChecker> sessionStateChecker,
                 std::shared_ptr<util::ScheduledExecutor> executor);
  ~SdkInitializer();
  SdkInitializer(const SdkInitializer&) = delete;
  SdkInitializer& operator=(const SdkInitializer&) = delete;

  // Does nothing when the session is initialised. Otherwise replaces any earlier registration with one
  // for `listener` (not null) and restarts the monitor's poll, whose first report tells the current
  // state: a reachable network starts the run at once.
  void startInitialization(std::shared_ptr<Listener> listener);

  static auto injection() {
    return component::describe<SdkInitializer>().injectConstructor(component::param<network::Reachability>(),
                                                                   component::param<SessionStateChecker>());
  }

 private:
  class OnInternetChangedListener;
  class RetryingCallback;

  // The registration's "connected" report: stops listening and starts the run, unless `registration`
  // is no longer the current one or the session got initialised meanwhile.
  void onConnected(const OnInternetChangedListener& registration, const std::shared_ptr<Listener>& listener);
  // A new start for `listener` RETRY_DELAY_MILLIS from now.
  void retry(const std::shared_ptr<Listener>& listener);

  const std::shared_ptr<network::Reachability> reachability_;
  const std::shared_ptr<SessionStateChecker> sessionStateChecker_;
  const std::shared_ptr<util::ScheduledExecutor> executor_;
  std::mutex lock_;
  std::shared_ptr<OnInternetChangedListener> onInternetChangedListener_;  // guarded by lock_
};

}  // namespace tellovant::sdk::internal::core

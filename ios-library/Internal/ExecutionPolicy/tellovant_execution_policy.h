// Every public operation runs its body inside the execution policy, so that no exception raised inside
// the library reaches the host app. A raised exception becomes an Error (tellovant_error_conversion.h),
// is reported to analytics ("sdk_error" when the tracker rates it so), goes to the host's global error
// handler on the main thread and to the delegate, which logs it and hands it to the operation's failure
// block on the main thread; the global error handler is queued before the failure block.
//
// One policy per component resolver. Bodies run synchronously on the caller's thread; the policy holds
// no lock while it runs a body or calls the host; the global error handler is read and replaced
// atomically from any thread.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <tellovant/error.h>
#include <tellovant/notification.h>
#include <tellovant/types.h>

#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::ios {

// Raises the core's IllegalArgumentException "<label> can not be nil" when `value` is absent (a null
// pointer, an empty optional or an empty block).
template <class T>
void checkNotNil(const T& value, std::string_view label) {
  if (!sdk::internal::core::util::Check::notNull(value)) {
    throw sdk::internal::core::exception::IllegalArgumentException(std::string(label) + " can not be nil");
  }
}
// Raises the core's IllegalStateException "Expected state: <description>" when `condition` is false.
void checkState(bool condition, std::string_view description);

// Receives every error the policy handled, with the failure block of the operation (may be empty).
class TellovantExecutionPolicyDelegate {
 public:
  virtual ~TellovantExecutionPolicyDelegate() = default;
  virtual void handleError(const Error& error, const TellovantErrorBlock& failure) = 0;
};

// The delegate the library registers: logs the error's description at ERROR, then runs the failure
// block, when given, on the main thread.
class TellovantSilentExecutionPolicyDelegate final : public TellovantExecutionPolicyDelegate {
 public:
  void handleError(const Error& error, const TellovantErrorBlock& failure) override;
};

class TellovantExecutionPolicy : public std::enable_shared_from_this<TellovantExecutionPolicy> {
 public:
  // Injects the delegate and the analytics tracker from the resolver in use.
  TellovantExecutionPolicy();
  // With the given collaborators; a null tracker reports nothing to analytics.
  TellovantExecutionPolicy(std::shared_ptr<TellovantExecutionPolicyDelegate> delegate,
                           std::shared_ptr<sdk::internal::analytics::AnalyticsEventTracker> analyticsEventTracker);
  TellovantExecutionPolicy(const TellovantExecutionPolicy&) = delete;
  TellovantExecutionPolicy& operator=(const TellovantExecutionPolicy&) = delete;

  static TellovantDependencies<TellovantExecutionPolicy> tellovant_dependencies();

  // Runs `block`; true when it finished, false when it raised (the error is handled without a failure
  // block).
  bool run(const std::function<void()>& block);
  // The block's result, or `defaultValue` after handling what it raised.
  template <class T>
  T call(const std::function<T()>& block, T defaultValue) {
    try {
      return block();
    } catch (...) {
      handleException(std::current_exception(), nullptr);
    }
    return defaultValue;
  }
  // Runs `block`; what it raises reaches `failure` (may be empty) besides the global error handler.
  void run(const std::function<void()>& block, const TellovantErrorBlock& failure);
  // Like run(block), but what the block raises does not reach the global error handler.
  void runWithoutNotifyGlobalErrorHandler(const std::function<void()>& block);

  // Converts, tracks and delivers one failure.
  void handleException(const std::exception_ptr& error, const TellovantErrorBlock& failure);
  // Reports the failure to analytics as the core error it is (a platform failure as a plain runtime
  // error, code 0).
  void trackAnalyticsEventWithException(const std::exception_ptr& error);

  // Stores the handler, wrapped by safeGlobalErrorHandler, in place of any earlier one; an empty handler
  // raises IllegalArgumentException "Error handler can not be nil" and keeps the earlier one.
  void setGlobalErrorHandler(TellovantErrorBlock handler);
  void removeErrorHandler();
  // The stored (wrapped) handler; empty when none is set.
  TellovantErrorBlock globalErrorHandler() const;

 private:
  std::shared_ptr<TellovantExecutionPolicyDelegate> delegate_;
  std::shared_ptr<sdk::internal::analytics::AnalyticsEventTracker> analyticsEventTracker_;
  mutable std::mutex handlerLock_;
  std::shared_ptr<const TellovantErrorBlock> globalErrorHandler_;  // guarded by handlerLock_
};

// The execution policy of the current bridge (Tellovant::internal(), made when there is none).
std::shared_ptr<TellovantExecutionPolicy> executionPolicy();

// The host's handlers wrapped to run inside the policy of the moment (looked up at every call):
// a global error handler that raises is logged and tracked, never handed its own failure;
TellovantErrorBlock safeGlobalErrorHandler(TellovantErrorBlock handler);
// an action queued until initialisation and a user-changed handler that raise are logged and tracked;
TellovantBlock safeWhenInitialize(TellovantBlock action);
TellovantBlock safeUserChangedHandler(TellovantBlock handler);
// a notification handler that raises answers false (not consumed).
TellovantNotificationHandler safeNotificationHandler(TellovantNotificationHandler handler);

}  // namespace tellovant::ios

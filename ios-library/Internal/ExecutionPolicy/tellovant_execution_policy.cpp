/*
 * Catches what a block raises and turns it into a handled Error. The run and call variants pass
 * the exception to handleException, which converts it, tracks it, queues the global handler and
 * then calls the delegate; runWithoutNotifyGlobalErrorHandler leaves the global handler out. The
 * wrappers at the end put host handlers inside the policy. The global handler is wrapped with the
 * variant that skips it, so its own failure cannot call it again.
 */
#include "ios-library/Internal/ExecutionPolicy/tellovant_execution_policy.h"

#include <utility>

#include "ios-library/Internal/ExecutionPolicy/tellovant_error_conversion.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"

namespace tellovant::ios {

using sdk::internal::analytics::AnalyticsEventTracker;
using sdk::internal::core::exception::TellovantExceptionAdapter;

void checkState(bool condition, std::string_view description) {
  if (!condition) {
    throw sdk::internal::core::exception::IllegalStateException("Expected state: " + std::string(description));
  }
}

void TellovantSilentExecutionPolicyDelegate::handleError(const Error& error, const TellovantErrorBlock& failure) {
  TellovantLog::log<TellovantSilentExecutionPolicyDelegate>(TellovantLogLevel::Error, "handleError:withCallback:", "%@",
                                                            error.localizedDescription());
  if (!TellovantUtils::isValidBlock(failure)) return;
  // The captures are copies, because the task may run after the caller's error and block are gone.
  runOnMainThread([failure, error] { failure(error); });
}

TellovantExecutionPolicy::TellovantExecutionPolicy() { TellovantInjection::inject(*this, tellovant_dependencies()); }

TellovantExecutionPolicy::TellovantExecutionPolicy(std::shared_ptr<TellovantExecutionPolicyDelegate> delegate,
                                                   std::shared_ptr<AnalyticsEventTracker> analyticsEventTracker)
    : delegate_(std::move(delegate)), analyticsEventTracker_(std::move(analyticsEventTracker)) {}

TellovantDependencies<TellovantExecutionPolicy> TellovantExecutionPolicy::tellovant_dependencies() {
  return TellovantInjection::dependenciesForClass<TellovantExecutionPolicy>(
      {tellovantProperty("delegate", &TellovantExecutionPolicy::delegate_),
       tellovantProperty("analyticsEventTracker", &TellovantExecutionPolicy::analyticsEventTracker_)});
}

bool TellovantExecutionPolicy::run(const std::function<void()>& block) {
  // The type is spelled out because T cannot be deduced from a lambda passed as a std::function.
  // When block raises, "return true" is not reached and the default false is the answer.
  return call<bool>(
      [&block] {
        block();
        return true;
      },
      false);
}

void TellovantExecutionPolicy::run(const std::function<void()>& block, const TellovantErrorBlock& failure) {
  try {
    block();
  } catch (...) {
    handleException(std::current_exception(), failure);
  }
}

void TellovantExecutionPolicy::runWithoutNotifyGlobalErrorHandler(const std::function<void()>& block) {
  try {
    block();
  } catch (...) {
    const auto error = std::current_exception();
    trackAnalyticsEventWithException(error);
    // With an empty failure block, the silent delegate logs the error and stops there.
    if (delegate_) delegate_->handleError(errorWithException(error), nullptr);
  }
}

void TellovantExecutionPolicy::handleException(const std::exception_ptr& exception,
                                               const TellovantErrorBlock& failure) {
  // Converted once, so the global handler and the delegate receive the same Error.
  const Error error = errorWithException(exception);
  trackAnalyticsEventWithException(exception);
  // This check only avoids queueing a task with nobody to call; the handler is read again when the
  // task runs.
  if (globalErrorHandler()) {
    // The handler of the moment the task runs, which may have been replaced or removed since.
    runOnMainThread([self = weak_from_this(), error] {
      // The weak pointer lets the policy be destroyed while the task waits, and the task then does
      // nothing. It also needs a policy owned by a shared_ptr: for any other, lock gives null and
      // the handler is not called.
      auto policy = self.lock();
      if (!policy) return;
      if (auto handler = policy->globalErrorHandler()) handler(error);
    });
  }
  if (delegate_) delegate_->handleError(error, failure);
}

void TellovantExecutionPolicy::trackAnalyticsEventWithException(const std::exception_ptr& error) {
  if (!analyticsEventTracker_) return;
  // Tracking never raises towards the caller; a failure here must not hide the error being handled.
  try {
    // coreException comes first, so the adapter is given a core error whatever was thrown.
    auto upgraded = TellovantExceptionAdapter::upgradeToTellovantException(coreException(error));
    analyticsEventTracker_->trackException(*upgraded);
  } catch (...) {
    TellovantLog::log<TellovantExecutionPolicy>(TellovantLogLevel::Debug,
                                                "trackAnalyticsEventWithException:", "Could not track the error");
  }
}

void TellovantExecutionPolicy::setGlobalErrorHandler(TellovantErrorBlock handler) {
  checkNotNil(handler, "Error handler");
  // Wrapped before the lock is taken, so no wrapping work is done while other threads wait for the
  // handler.
  auto wrapped = std::make_shared<const TellovantErrorBlock>(safeGlobalErrorHandler(std::move(handler)));
  std::lock_guard hold(handlerLock_);
  globalErrorHandler_ = std::move(wrapped);
}

void TellovantExecutionPolicy::removeErrorHandler() {
  std::lock_guard hold(handlerLock_);
  globalErrorHandler_.reset();
}

TellovantErrorBlock TellovantExecutionPolicy::globalErrorHandler() const {
  std::lock_guard hold(handlerLock_);
  // Returning a copy lets the caller run the handler after the lock is released, so a handler may
  // replace or remove itself without a deadlock.
  return globalErrorHandler_ ? *globalErrorHandler_ : TellovantErrorBlock();
}

TellovantErrorBlock safeGlobalErrorHandler(TellovantErrorBlock handler) {
  return [handler = std::move(handler)](const Error& error) {
    // Capturing by reference is enough here, because the policy runs the block before it returns.
    executionPolicy()->runWithoutNotifyGlobalErrorHandler([&] { handler(error); });
  };
}

TellovantBlock safeWhenInitialize(TellovantBlock action) {
  return [action = std::move(action)] { executionPolicy()->run(action); };
}

TellovantBlock safeUserChangedHandler(TellovantBlock handler) {
  return [handler = std::move(handler)] { executionPolicy()->run(handler); };
}

TellovantNotificationHandler safeNotificationHandler(TellovantNotificationHandler handler) {
  return [handler = std::move(handler)](const std::shared_ptr<TellovantNotification>& notification, bool wasClicked) {
    return executionPolicy()->call<bool>([&] { return handler(notification, wasClicked); }, false);
  };
}

}  // namespace tellovant::ios

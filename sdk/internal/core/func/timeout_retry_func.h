// Runs a chain again after a fixed pause when it failed with a connection time-out (code 701), at most
// `retryTimes` times; every other failure, and a time-out once the budget is spent, goes to the
// delegate policy as a TellovantException. The pause waits through the SDK's Sleeper on the thread that
// delivered the failure. Server calls use TimeoutRetryFunc(InvalidSessionHandlerFunc::create(3), 3, 1,
// SECONDS), built afresh for every call.
//
// Thread-safety: the chain that owns the policy calls it one failure at a time, possibly from different
// threads; the counter is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

#include "sdk/internal/core/func/retry_func.h"
#include "sdk/internal/core/util/sleeper.h"

namespace tellovant::sdk::internal::core::func {

class TimeoutRetryFunc final : public RetryFunc {
 public:
  // `delegate` decides every failure this policy does not retry; a null one raises NullPointerException.
  TimeoutRetryFunc(std::shared_ptr<RetryFunc> delegate, int32_t retryTimes, int32_t delay, util::TimeUnit unit);
  TimeoutRetryFunc(const TimeoutRetryFunc&) = delete;
  TimeoutRetryFunc& operator=(const TimeoutRetryFunc&) = delete;

  // Upgrades `error` to a TellovantException. While retries are left and its code is 701, counts one
  // retry, logs "Chain failed, retry again in 1 SECONDS, attempt #1 of 3" (with this policy's values)
  // at debug level and returns Observable::timer(delay, unit); otherwise returns the delegate's stream
  // for the upgraded error.
  functional::reactive::Observable<functional::Void> call(std::exception_ptr error) override;

 private:
  const std::shared_ptr<RetryFunc> delegate_;
  const int32_t retryTimes_;
  const int32_t delay_;
  const util::TimeUnit unit_;
  std::atomic<int32_t> attempt_{0};  // retries granted so far; only grows
};

}  // namespace tellovant::sdk::internal::core::func

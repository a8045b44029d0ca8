/*
 * Grants a limited number of delayed re-runs for connection time-outs and passes the remaining
 * failures to another policy. The attempt counter is never reset, so time-outs separated by other
 * failures share one budget.
 */
#include "sdk/internal/core/func/timeout_retry_func.h"

#include <string>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::internal::core::func {

namespace {

log::Log& logger() {
  return log::TvLog::of<TimeoutRetryFunc>();
}

}  // namespace

TimeoutRetryFunc::TimeoutRetryFunc(std::shared_ptr<RetryFunc> delegate, int32_t retryTimes, int32_t delay,
                                   util::TimeUnit unit)
    : delegate_(std::move(delegate)), retryTimes_(retryTimes), delay_(delay), unit_(unit) {
  // Tests the member because the parameter has already been moved from.
  if (!delegate_) throw exception::NullPointerException(std::string("delegate can not be null"));
}

functional::reactive::Observable<functional::Void> TimeoutRetryFunc::call(std::exception_ptr error) {
  const TellovantExceptionPtr upgraded = exception::TellovantExceptionAdapter::upgradeToTellovantException(error);
  const int32_t attempt = attempt_.load();
  // With retryTimes 3, attempts 0, 1 and 2 are granted and the fourth time-out reaches the
  // delegate; a retryTimes of 0 grants none.
  if (attempt < retryTimes_ && upgraded->getErrorCode() == ErrorCode::CONNECTION_TIMEOUT) {
    attempt_.store(attempt + 1);
    logger().debug("Chain failed, retry again in %d %s, attempt #%d of %d", delay_, util::nameOf(unit_), attempt + 1,
                   retryTimes_);
    return functional::reactive::Observable<functional::Void>::timer(delay_, unit_);
  }
  return delegate_->call(upgraded.exceptionPtr());
}

}  // namespace tellovant::sdk::internal::core::func

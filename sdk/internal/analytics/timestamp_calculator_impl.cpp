#include "sdk/internal/analytics/timestamp_calculator_impl.h"

#include <string>
#include <utility>

#include "sdk/internal/analytics/local_time_stamp_calculator.h"
#include "sdk/internal/analytics/server_time_stamp_calculator.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::analytics {

using core::component::InjectorClass;
using core::component::requireInjected;

int64_t LocalTimeStampCalculator::calculateEventTimestamp() {
  return requireInjected(superProperties_, "superProperties").getCurrentTimestamp();
}

int64_t ServerTimeStampCalculator::calculateEventTimestamp() {
  return requireInjected(coreSessionRepo_, "coreSessionRepo").getServerTime() +
         requireInjected(superProperties_, "superProperties").getSystemUpTime() -
         requireInjected(analyticsRepo_, "analyticsRepo").getSystemUpTime();
}

TimestampCalculatorImpl::TimestampCalculatorImpl(std::shared_ptr<core::SessionStateChecker> sessionStateChecker)
    : sessionStateChecker_(std::move(sessionStateChecker)) {
  if (!sessionStateChecker_) throw core::exception::NullPointerException(std::string("sessionStateChecker"));
}

int64_t TimestampCalculatorImpl::calculateEventTimestamp() {
  if (sessionStateChecker_->isInitialized()) {
    return InjectorClass::create<ServerTimeStampCalculator>()->calculateEventTimestamp();
  }
  // Asked where it is kept: a counted copy of the pointer would cost two atomic operations per event.
  return localCalculator()->calculateEventTimestamp();
}

int64_t TimestampCalculatorImpl::calculateLocalTimestamp() { return localCalculator()->calculateEventTimestamp(); }

const std::shared_ptr<TimestampCalculator>& TimestampCalculatorImpl::localCalculator() {
  // It holds only the process's platform service, so one serves every call; a failed injection is
  // tried again at the next call.
  std::call_once(localCalculatorMade_, [this] { localCalculator_ = InjectorClass::create<LocalTimeStampCalculator>(); });
  return localCalculator_;
}

}  // namespace tellovant::sdk::internal::analytics

#include "sdk/internal/analytics/timestamp_calculator_impl.h"

#include <string>
#include <utility>

#include "sdk/internal/analytics/local_time_stamp_calculator.h"
#include "sdk/internal/analytics/server_time_stamp_calculator.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::analytics {

using core::component::InjectorClass;

namespace {

template <class T>
T& required(const std::shared_ptr<T>& collaborator, const char* name) {
  if (!collaborator) throw core::exception::NullPointerException(std::string(name) + " was not injected");
  return *collaborator;
}

}  // namespace

int64_t LocalTimeStampCalculator::calculateEventTimestamp() {
  return required(superProperties_, "superProperties").getCurrentTimestamp();
}

int64_t ServerTimeStampCalculator::calculateEventTimestamp() {
  return required(coreSessionRepo_, "coreSessionRepo").getServerTime() +
         required(superProperties_, "superProperties").getSystemUpTime() -
         required(analyticsRepo_, "analyticsRepo").getSystemUpTime();
}

TimestampCalculatorImpl::TimestampCalculatorImpl(std::shared_ptr<core::SessionStateChecker> sessionStateChecker)
    : sessionStateChecker_(std::move(sessionStateChecker)) {
  if (!sessionStateChecker_) throw core::exception::NullPointerException(std::string("sessionStateChecker"));
}

int64_t TimestampCalculatorImpl::calculateEventTimestamp() {
  return createTimeStampCalculator()->calculateEventTimestamp();
}

int64_t TimestampCalculatorImpl::calculateLocalTimestamp() {
  return InjectorClass::create<LocalTimeStampCalculator>()->calculateEventTimestamp();
}

std::shared_ptr<TimestampCalculator> TimestampCalculatorImpl::createTimeStampCalculator() {
  if (sessionStateChecker_->isInitialized()) return InjectorClass::create<ServerTimeStampCalculator>();
  return InjectorClass::create<LocalTimeStampCalculator>();
}

}  // namespace tellovant::sdk::internal::analytics

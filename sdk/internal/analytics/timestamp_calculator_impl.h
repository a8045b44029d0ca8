// The process's TimestampCalculator: for each event time it picks, at that moment, the server's clock
// when the session is initialised and the device clock otherwise, so events tracked before
// initialisation keep device times and the first one after it gets the server's. Besides the checker
// it keeps only the device-clock calculator, made on first use; safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/session_state_checker.h"

namespace tellovant::sdk::internal::analytics {

class TimestampCalculatorImpl final : public TimestampCalculator {
 public:
  // `sessionStateChecker` is required (NullPointerException).
  explicit TimestampCalculatorImpl(std::shared_ptr<core::SessionStateChecker> sessionStateChecker);

  // By a new ServerTimeStampCalculator when the session is initialised, injected by the default
  // injector so that it reads the repositories of the session current now; else by the
  // LocalTimeStampCalculator, made and injected once.
  int64_t calculateEventTimestamp() override;
  // The device clock, whatever the session's state.
  int64_t calculateLocalTimestamp() override;

  static auto injection() {
    return core::component::describe<TimestampCalculatorImpl>().injectConstructor(
        core::component::param<core::SessionStateChecker>());
  }

 private:
  const std::shared_ptr<TimestampCalculator>& localCalculator();

  const std::shared_ptr<core::SessionStateChecker> sessionStateChecker_;
  std::once_flag localCalculatorMade_;
  std::shared_ptr<TimestampCalculator> localCalculator_;  // set once, under localCalculatorMade_
};

}  // namespace tellovant::sdk::internal::analytics

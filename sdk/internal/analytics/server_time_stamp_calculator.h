// Event times by the server's clock once the session exists: the server time received at
// authentication plus the device up-time that has passed since. Created for one call with
// InjectorClass::create, so it reads the repositories of the session current at that call.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/repository/core_session_repo.h"
#include "sdk/internal/core/super_properties.h"

namespace tellovant::sdk::internal::analytics {

class ServerTimeStampCalculator final : public TimestampCalculator {
 public:
  ServerTimeStampCalculator() = default;

  // CoreSessionRepo::getServerTime + SuperProperties::getSystemUpTime - AnalyticsRepo::getSystemUpTime.
  int64_t calculateEventTimestamp() override;
  // Always 0: only TimestampCalculatorImpl answers the local time.
  int64_t calculateLocalTimestamp() override { return 0; }

  static auto injection() {
    return core::component::describe<ServerTimeStampCalculator>()
        .inject(&ServerTimeStampCalculator::analyticsRepo_)
        .inject(&ServerTimeStampCalculator::superProperties_)
        .inject(&ServerTimeStampCalculator::coreSessionRepo_);
  }

 private:
  std::shared_ptr<AnalyticsRepo> analyticsRepo_;                      // injected
  std::shared_ptr<core::SuperProperties> superProperties_;            // injected
  std::shared_ptr<core::repository::CoreSessionRepo> coreSessionRepo_;  // injected
};

}  // namespace tellovant::sdk::internal::analytics

// Event times by the device clock, used until the session exists. Created for one call with
// InjectorClass::create, which injects the SuperProperties.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/super_properties.h"

namespace tellovant::sdk::internal::analytics {

class LocalTimeStampCalculator final : public TimestampCalculator {
 public:
  LocalTimeStampCalculator() = default;

  // SuperProperties::getCurrentTimestamp.
  int64_t calculateEventTimestamp() override;
  // Always 0: only TimestampCalculatorImpl answers the local time.
  int64_t calculateLocalTimestamp() override { return 0; }

  static auto injection() {
    return core::component::describe<LocalTimeStampCalculator>().inject(&LocalTimeStampCalculator::superProperties_);
  }

 private:
  std::shared_ptr<core::SuperProperties> superProperties_;  // injected
};

}  // namespace tellovant::sdk::internal::analytics

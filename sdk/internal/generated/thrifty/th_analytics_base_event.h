// One analytics event of a batch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes one event by name, id, device time, retry count and free text properties; unlike
// THAnalyticsEvent, it has no member for session properties.
struct THAnalyticsBaseEvent : Record<THAnalyticsBaseEvent> {
  std::optional<std::unordered_map<std::string, std::string>> customProperties;
  std::optional<int64_t> deviceTime;
  std::optional<std::string> name;
  std::optional<std::string> id;
  std::optional<int64_t> retryCount;

  // The ids do not match THAnalyticsEvent: customProperties is 1 here and 2 there, deviceTime 2
  // here and 3 there, so entries cannot be copied across unchanged.
  static constexpr auto fields() {
    return std::tuple{field<1, &THAnalyticsBaseEvent::customProperties>("customProperties"),
                      field<2, &THAnalyticsBaseEvent::deviceTime>("deviceTime"),
                      field<3, &THAnalyticsBaseEvent::name>("name"),
                      field<4, &THAnalyticsBaseEvent::id>("id"),
                      field<5, &THAnalyticsBaseEvent::retryCount>("retryCount")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

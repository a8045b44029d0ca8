// An analytics event carrying its own session properties. Part of the API; the SDK does not use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THAnalyticsEvent : Record<THAnalyticsEvent> {
  std::optional<THSuperProperties> superProperties;
  std::optional<std::unordered_map<std::string, std::string>> customProperties;
  std::optional<int64_t> deviceTime;
  std::optional<std::string> name;

  static constexpr auto fields() {
    return std::tuple{field<1, &THAnalyticsEvent::superProperties>("superProperties"),
                      field<2, &THAnalyticsEvent::customProperties>("customProperties"),
                      field<3, &THAnalyticsEvent::deviceTime>("deviceTime"),
                      field<4, &THAnalyticsEvent::name>("name")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

#include "sdk/internal/analytics/thrifty_analytics_converter.h"

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::analytics {

generated::thrifty::THAnalyticsBaseEvent ThriftyAnalyticsConverter::convert(const AnalyticsEventPtr& event) {
  if (!event) throw core::exception::NullPointerException(std::string("Can not convert a null analytics event"));
  generated::thrifty::THAnalyticsBaseEvent wire;
  wire.customProperties = dropEmptyValues(*event->getProperties());
  wire.deviceTime = event->getTimestamp();
  wire.name = event->getName();
  wire.id = event->getUniqueId();
  wire.retryCount = event->getRetryCount();
  return wire;
}

std::unordered_map<std::string, std::string> ThriftyAnalyticsConverter::dropEmptyValues(
    const AnalyticsEvent::Properties& properties) {
  std::unordered_map<std::string, std::string> present;
  present.reserve(properties.size());
  for (const auto& [key, value] : properties) {
    if (value) present.emplace(key, *value);
  }
  return present;
}

}  // namespace tellovant::sdk::internal::analytics

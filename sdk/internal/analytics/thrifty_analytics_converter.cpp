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

size_t ThriftyAnalyticsConverter::encodedSize(const AnalyticsEvent& event) {
  // Binary protocol: a field header is its type and id (3 bytes), a string its length (4) and bytes, a
  // map its key type, value type and count (6), and a record ends with a stop byte.
  constexpr size_t kField = 3;
  constexpr size_t kString = 4;
  constexpr size_t kInteger = 8;
  constexpr size_t kMap = 6;
  size_t size = kField + kMap;
  for (const auto& [key, value] : *event.getProperties()) {
    if (value) size += kString + key.size() + kString + value->size();
  }
  size += kField + kInteger;                                   // deviceTime
  size += kField + kString + event.getName().size();           // name
  size += kField + kString + event.getUniqueId().size();       // id
  size += kField + kInteger;                                   // retryCount
  return size + 1;
}

}  // namespace tellovant::sdk::internal::analytics

// Turns analytics events into the wire record of a batch. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/generated/thrifty/th_analytics_base_event.h"

namespace tellovant::sdk::internal::analytics {

class ThriftyAnalyticsConverter {
 public:
  ThriftyAnalyticsConverter() = delete;

  // The event's properties without the absent values, its time, name, unique id and retry count. A null
  // event raises NullPointerException.
  static generated::thrifty::THAnalyticsBaseEvent convert(const AnalyticsEventPtr& event);
  // A new map with every entry whose value is present; empty texts are kept.
  static std::unordered_map<std::string, std::string> dropEmptyValues(const AnalyticsEvent::Properties& properties);
  // The bytes the event's wire record takes in the binary protocol, computed without building it.
  static size_t encodedSize(const AnalyticsEvent& event);
};

}  // namespace tellovant::sdk::internal::analytics

// Turns analytics events into the wire record of a batch. Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/generated/thrifty/th_analytics_base_event.h"
#include "sdk/internal/generated/thrifty/wire_codec.h"

namespace tellovant::sdk::internal::analytics {

class ThriftyAnalyticsConverter {
 public:
  using EncodedBatch = generated::thrifty::Encoded<std::vector<generated::thrifty::THAnalyticsBaseEvent>>;

  ThriftyAnalyticsConverter() = delete;

  // The event's properties without the absent values, its time, name, unique id and retry count. A null
  // event raises NullPointerException.
  static generated::thrifty::THAnalyticsBaseEvent convert(const AnalyticsEventPtr& event);
  // A new map with every entry whose value is present; empty texts are kept.
  static std::unordered_map<std::string, std::string> dropEmptyValues(const AnalyticsEvent::Properties& properties);
  // The list of the events' wire records (convert of each, in order) in the binary protocol, written
  // straight from the events into a buffer of its encoded size: no record is built and no property
  // copied. The properties go in the order of the event's map. A null event raises
  // NullPointerException as convert does.
  static EncodedBatch encode(const AnalyticsEventList& events);
  // The bytes the event's wire record takes in the binary protocol, computed without building it.
  static size_t encodedSize(const AnalyticsEvent& event);
};

}  // namespace tellovant::sdk::internal::analytics

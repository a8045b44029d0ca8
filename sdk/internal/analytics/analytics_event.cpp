/*
 * Builds events that are sure to have a name and a properties map, and renders them as text.
 * create() passes its arguments on to the constructor, so both ways of making an event raise the
 * same exception for an absent name. Because the constructor replaces a null map, toString() can
 * walk it unchecked.
 */
#include "sdk/internal/analytics/analytics_event.h"

#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::analytics {

namespace {

// Checks and moves in one expression because name_ is const and must get its value in the
// initialiser list.
std::string requireName(std::optional<std::string>& name) {
  if (!name) throw core::exception::IllegalArgumentException(std::string("Can not create AnalyticsEvent with null name"));
  return std::move(*name);
}

}  // namespace

AnalyticsEvent::AnalyticsEvent(std::optional<std::string> name, std::shared_ptr<Properties> properties,
                               int64_t timestamp, std::string uniqueId, int64_t retryCount)
    : name_(requireName(name)),
      properties_(properties ? std::move(properties) : std::make_shared<Properties>()),
      timestamp_(timestamp),
      uniqueId_(std::move(uniqueId)),
      retryCount_(retryCount) {}

std::shared_ptr<AnalyticsEvent> AnalyticsEvent::create(std::optional<std::string> name,
                                                       std::shared_ptr<Properties> properties, int64_t timestamp,
                                                       std::string uniqueId, int64_t retryCount) {
  return std::make_shared<AnalyticsEvent>(std::move(name), std::move(properties), timestamp, std::move(uniqueId),
                                          retryCount);
}

std::string AnalyticsEvent::toString() const {
  std::string properties = "{";
  for (const auto& [key, value] : *properties_) {
    // A size of 1 means only the opening brace is there, so the first pair gets no separator:
    // "{a=1, b=null}".
    if (properties.size() > 1) properties += ", ";
    properties += key + "=" + value.value_or("null");
  }
  properties += "}";
  return "AnalyticsEvent{_name='" + name_ + "', _properties=" + properties + ", _timestamp=" +
         std::to_string(timestamp_) + ", _uniqueId=" + uniqueId_ + ", _retryCount=" + std::to_string(getRetryCount()) +
         "}";
}

}  // namespace tellovant::sdk::internal::analytics

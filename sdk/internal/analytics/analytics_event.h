// One analytics event: its name, its properties, its time in whole seconds since 1970, the unique id
// that identifies it on the wire (a resend carries the same id) and how many failed sends have put it
// back into the queue. Events have no equality of their own: two events are the same event only when
// they are the same object, which is how the queue finds the events it removes.
//
// Thread-safety: every field but the retry count is fixed at construction; the retry count is atomic.
// The properties map is not guarded: whoever builds an event stops touching the map once it has
// handed the event to the tracker.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tellovant::sdk::internal::analytics {

class AnalyticsEvent {
 public:
  // Property names to values; a value may be absent (it is then left out on the wire).
  using Properties = std::map<std::string, std::optional<std::string>>;

  // Keeps `properties` itself (not a copy), or a new empty map when it is null. An absent name raises
  // IllegalArgumentException "Can not create AnalyticsEvent with null name".
  AnalyticsEvent(std::optional<std::string> name, std::shared_ptr<Properties> properties, int64_t timestamp,
                 std::string uniqueId, int64_t retryCount);
  AnalyticsEvent(const AnalyticsEvent&) = delete;
  AnalyticsEvent& operator=(const AnalyticsEvent&) = delete;

  // A new event with the given retry count (0 unless given); raises as the constructor.
  static std::shared_ptr<AnalyticsEvent> create(std::optional<std::string> name, std::shared_ptr<Properties> properties,
                                                int64_t timestamp, std::string uniqueId, int64_t retryCount = 0);

  const std::string& getName() const { return name_; }
  // The event's own map, never null.
  const std::shared_ptr<Properties>& getProperties() const { return properties_; }
  int64_t getTimestamp() const { return timestamp_; }
  const std::string& getUniqueId() const { return uniqueId_; }
  int64_t getRetryCount() const { return retryCount_.load(); }
  void increaseRetryCount() { retryCount_.fetch_add(1); }

  // "AnalyticsEvent{_name='n', _properties={k=v, k2=null}, _timestamp=1, _uniqueId=u, _retryCount=0}".
  std::string toString() const;

 private:
  const std::string name_;
  const std::shared_ptr<Properties> properties_;
  const int64_t timestamp_;
  const std::string uniqueId_;
  std::atomic<int64_t> retryCount_;
};

using AnalyticsEventPtr = std::shared_ptr<AnalyticsEvent>;
using AnalyticsEventList = std::vector<AnalyticsEventPtr>;

}  // namespace tellovant::sdk::internal::analytics

// An AnalyticsEventTracker for tests of the features that report events: it records each event, named or
// made by the caller, with its properties, its time stamp (0 for a named one) and the thread it was
// tracked on, and queues nothing. Thread-safe.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/network/internet_connectivity.h"

namespace tellovant::test_support {

class RecordingAnalyticsEventTracker final : public sdk::internal::analytics::AnalyticsEventTracker {
 public:
  using Properties = sdk::internal::analytics::AnalyticsEvent::Properties;

  struct Tracked {
    std::string name;
    Properties properties;
    std::thread::id thread;
    int64_t timestamp = 0;
  };

  RecordingAnalyticsEventTracker() : AnalyticsEventTracker(std::make_shared<Online>(), std::make_shared<Epoch>()) {}

  void trackAnalyticsEvent(std::optional<std::string> name, std::shared_ptr<Properties> properties) override {
    std::lock_guard guard(lock_);
    events_.push_back({name.value_or("<none>"), properties ? *properties : Properties{}, std::this_thread::get_id()});
  }

  void trackAnalyticsEvent(const sdk::internal::analytics::AnalyticsEventPtr& event) override {
    std::lock_guard guard(lock_);
    events_.push_back({event->getName(), *event->getProperties(), std::this_thread::get_id(), event->getTimestamp()});
  }

  std::vector<Tracked> events() const {
    std::lock_guard guard(lock_);
    return events_;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> names;
    for (const auto& event : events()) names.push_back(event.name);
    return names;
  }

 private:
  class Online final : public sdk::internal::core::network::InternetConnectivity {
   public:
    bool isInternetAvailable() override { return true; }
  };
  class Epoch final : public sdk::internal::analytics::TimestampCalculator {
   public:
    int64_t calculateEventTimestamp() override { return 0; }
    int64_t calculateLocalTimestamp() override { return 0; }
  };

  mutable std::mutex lock_;
  std::vector<Tracked> events_;
};

}  // namespace tellovant::test_support

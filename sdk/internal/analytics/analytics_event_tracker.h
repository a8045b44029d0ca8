// The one way every part of the library reports an analytics event. It gives each event a unique id
// and a time, adds the connectivity state ("is_online") and queues it; the dispatcher sends it later.
// Besides plain events it builds the library's own: errors ("sdk_error") and purchases
// ("inapp_purchase"). Once an event exists, tracking never fails towards the caller: a failure inside
// is logged at debug level and the event is lost.
//
// Thread-safety: every operation runs on the caller's thread; call it from any thread. Its only state
// is the TrackAnalyticsEventUseCase it makes and injects on first use (it holds nothing but the
// process's queue). It never waits for storage or the network. A caller hands over the properties map
// with the call and stops touching it afterwards.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/iap/purchase_data.h"
#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/analytics/track_analytics_event_use_case.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::internal::analytics {

class AnalyticsEventTracker {
 public:
  // Both are required (NullPointerException naming the missing one).
  AnalyticsEventTracker(std::shared_ptr<core::network::InternetConnectivity> internetConnectivity,
                        std::shared_ptr<TimestampCalculator> timestampCalculator);
  virtual ~AnalyticsEventTracker() = default;
  AnalyticsEventTracker(const AnalyticsEventTracker&) = delete;
  AnalyticsEventTracker& operator=(const AnalyticsEventTracker&) = delete;

  static auto injection() {
    return core::component::describe<AnalyticsEventTracker>().injectConstructor(
        core::component::param<core::network::InternetConnectivity>(), core::component::param<TimestampCalculator>());
  }

  // Builds an event of that name with a new random unique id, the event time and retry count 0, and
  // tracks it. `properties` becomes the event's own map (null: a new empty one). An absent name raises
  // IllegalArgumentException "Can not create AnalyticsEvent with null name" to the caller.
  virtual void trackAnalyticsEvent(std::optional<std::string> name, std::shared_ptr<AnalyticsEvent::Properties> properties);
  // Adds "is_online" and queues the event; failures are logged, not raised.
  virtual void trackAnalyticsEvent(const AnalyticsEventPtr& event);
  // An "sdk_error" event for an error the severity rating says to report: "error_message",
  // "error_source" (the printed stack trace), "error_key" (the code) and "error_severity".
  virtual void trackException(const TellovantException& error);
  // An "sdk_error" event for an error no one caught, when its printed stack trace shows the library's
  // own code: "error_message", "error_source" and "error_key" "42".
  virtual void trackUncaughtException(const std::exception_ptr& error);
  // trackPurchaseData with source "manual" or "auto".
  virtual void trackManualPurchaseData(const std::shared_ptr<iap::PurchaseData>& purchase);
  virtual void trackAutoPurchaseData(const std::shared_ptr<iap::PurchaseData>& purchase);
  // An "inapp_purchase" event with the purchase's nine properties, when the purchase can be sent;
  // otherwise one debug line. A null purchase is logged the same way.
  virtual void trackPurchaseData(const std::shared_ptr<iap::PurchaseData>& purchase, std::string_view source);
  // Puts "is_online": "true" or "false" into the event's properties, replacing a caller's value.
  void addNetworkState(AnalyticsEvent& event);

  // The price as the purchase event carries it: the shortest decimal that reads back as the same
  // float, with at least one digit after the point ("1.0", "0.99"); from 10^7 up and below 10^-3 as
  // mantissa, "E" and exponent ("1.2345678E7", "1.0E-4"); zero is "0.0".
  static std::string priceText(float price);

 private:
  // The use case that queues events; a failed injection is tried again at the next event.
  TrackAnalyticsEventUseCase& trackUseCase();

  const std::shared_ptr<core::network::InternetConnectivity> internetConnectivity_;
  const std::shared_ptr<TimestampCalculator> timestampCalculator_;
  std::once_flag trackUseCaseMade_;
  std::shared_ptr<TrackAnalyticsEventUseCase> trackUseCase_;  // set once, under trackUseCaseMade_
};

}  // namespace tellovant::sdk::internal::analytics

/*
 * Forwards a batch to the injected communication layer and returns that layer's Observable as it
 * is.
 */
#include "sdk/internal/analytics/send_analytics_events_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"

namespace tellovant::sdk::internal::analytics {

functional::reactive::Observable<functional::Void> SendAnalyticsEventsFunc::call(AnalyticsEventList events) {
  // `events` is this call's own list, so moving it leaves the sender's batch intact for dequeuing.
  return core::component::requireInjected(communicationLayer_, "communicationLayer")
      .trackAnalyticsEvents(superProperties_, std::move(events));
}

}  // namespace tellovant::sdk::internal::analytics

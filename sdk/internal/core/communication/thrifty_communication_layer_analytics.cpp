// The analytics operation of ThriftyCommunicationLayer: a batch of events goes to the server in one
// call, with the device's session properties.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <string>
#include <utility>
#include <vector>

#include "sdk/internal/analytics/thrifty_analytics_converter.h"
#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/log/log_arg.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using functional::Void;

namespace {

// The events of a batch in the call log: their wire records, built only when the line is written.
struct LoggedEvents {
  analytics::AnalyticsEventList events;

  std::string toString() const {
    std::vector<thrifty::THAnalyticsBaseEvent> wire;
    wire.reserve(events.size());
    for (const auto& event : events) wire.push_back(analytics::ThriftyAnalyticsConverter::convert(event));
    return log::LogArg(wire).text();
  }
};

}  // namespace

// The batch is encoded once, straight from the events, and every attempt sends those bytes.
ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::trackAnalyticsEvents(
    std::shared_ptr<SuperProperties> superProperties, analytics::AnalyticsEventList events) {
  if (!superProperties) throw exception::NullPointerException(std::string("superProperties can not be null"));
  auto properties = std::make_shared<const thrifty::THSuperProperties>(
      usermanagement::ThriftyUserManagementConverter::convert(*superProperties));
  auto wire = analytics::ThriftyAnalyticsConverter::encode(events);
  auto params = Params::pair("superProperties", properties);
  params->plus("events", LoggedEvents{std::move(events)});
  return makeCall(Call<bool>::to(ThriftyMethods::TRACK_ANALYTICS_EVENTS)
                      .with(std::move(params))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::trackEncodedAnalyticsEvents,
                                        properties, std::move(wire)))
                      .asVoid());
}

}  // namespace tellovant::sdk::internal::core::communication

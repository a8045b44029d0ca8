// The analytics operation of ThriftyCommunicationLayer: a batch of events goes to the server in one
// call, with the device's session properties.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <string>
#include <utility>
#include <vector>

#include "sdk/internal/analytics/thrifty_analytics_converter.h"
#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using functional::Void;

namespace {

// The wire record of each event, in the batch's order.
class AnalyticsEventListMapper final
    : public ThriftyCommunicationLayer::MapListFunc<analytics::AnalyticsEventPtr, thrifty::THAnalyticsBaseEvent> {
 protected:
  thrifty::THAnalyticsBaseEvent map(analytics::AnalyticsEventPtr event) override {
    return analytics::ThriftyAnalyticsConverter::convert(event);
  }
};

}  // namespace

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::trackAnalyticsEvents(
    std::shared_ptr<SuperProperties> superProperties, analytics::AnalyticsEventList events) {
  if (!superProperties) throw exception::NullPointerException(std::string("superProperties can not be null"));
  auto properties = std::make_shared<const thrifty::THSuperProperties>(
      usermanagement::ThriftyUserManagementConverter::convert(*superProperties));
  auto wire = std::make_shared<const std::vector<thrifty::THAnalyticsBaseEvent>>(
      AnalyticsEventListMapper().call(std::move(events)));
  auto params = Params::pair("superProperties", properties);
  params->plus("events", wire);
  return makeCall(Call<bool>::to(ThriftyMethods::TRACK_ANALYTICS_EVENTS)
                      .with(std::move(params))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::trackAnalyticsEvents, properties, wire))
                      .asVoid());
}

}  // namespace tellovant::sdk::internal::core::communication

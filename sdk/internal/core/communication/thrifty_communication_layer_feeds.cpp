// The feed operations of ThriftyCommunicationLayer.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <string>
#include <utility>

#include "sdk/internal/core/communication/thrifty_call_pipeline.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using functional::Void;

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::deleteActivity(OptionalText activityId) {
  return makeCall(Call<bool>::to(ThriftyMethods::DELETE_ACTIVITY)
                      .with(Params::pair("activityId", activityId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::deleteActivity, activityId))
                      .asVoid());
}
}  // namespace tellovant::sdk::internal::core::communication

// The push and notification operations of ThriftyCommunicationLayer.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <string>
#include <utility>

#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using functional::Void;
using usermanagement::ThriftyUserManagementConverter;

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::registerPushTarget(
    OptionalText token, OptionalText language, OperationSystem platform, std::optional<bool> iosSandbox) {
  auto target = std::make_shared<thrifty::THPushTarget>();
  target->token = std::move(token);
  target->language = std::move(language);
  target->platformId = ThriftyUserManagementConverter::convert(platform);
  target->iosSandbox = iosSandbox;
  return makeCall(Call<bool>::to(ThriftyMethods::REGISTER_PUSH_TARGET)
                      .with(Params::pair("target", std::shared_ptr<const thrifty::THPushTarget>(target)))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::registerPushTarget,
                                        std::shared_ptr<const thrifty::THPushTarget>(target)))
                      .asVoid());
}

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::setNotificationsRead(OptionalTexts notificationIds,
                                                                                           bool read) {
  auto params = Params::pair("notificationIds", notificationIds);
  params->plus("read", read);
  auto query = std::make_shared<thrifty::THNotificationsSetStatusParams>();
  query->isRead = read;
  query->ids = std::move(notificationIds);
  return makeCall(Call<bool>::to(ThriftyMethods::SET_NOTIFICATIONS_READ)
                      .with(std::move(params))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::setNotificationsStatus,
                                        std::shared_ptr<const thrifty::THNotificationsSetStatusParams>(query)))
                      .asVoid());
}

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::setPushNotificationsEnabled(bool isEnabled) {
  return makeCall(Call<bool>::to(ThriftyMethods::SET_PUSH_NOTIFICATIONS_ENABLED)
                      .with(Params::pair("isEnabled", isEnabled))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::setPushNotificationsEnabled, isEnabled))
                      .asVoid());
}

ThriftyCommunicationLayer::Observable<bool> ThriftyCommunicationLayer::isPushNotificationsEnabled() {
  return makeCall(Call<bool>::to(ThriftyMethods::IS_PUSH_NOTIFICATIONS_ENABLED)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::isPushNotificationsEnabled)));
}
}  // namespace tellovant::sdk::internal::core::communication

// The push and notification operations of ThriftyCommunicationLayer.
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <string>
#include <utility>

#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/pushnotifications/push_notifications_thrifty_converter.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using exception::NullPointerException;
using functional::Void;
using pushnotifications::PushNotificationsThriftyConverter;
using usermanagement::ThriftyUserManagementConverter;

namespace {

// Bridges the pipeline, which takes a mapper object, to the converter's static overload for one
// notification. getNotifications hands this type to newListMapper because its reply is a vector of
// THNotification rather than a single record.
class NotificationMapper final
    : public functional::Func1<thrifty::THNotification, std::shared_ptr<pushnotifications::Notification>> {
 public:
  std::shared_ptr<pushnotifications::Notification> call(thrifty::THNotification reply) override {
    return PushNotificationsThriftyConverter::convert(reply);
  }
};

// Same bridge for a single summary record. sendNotification uses it through newMapper, since there
// is no list to walk.
class SummaryMapper final : public functional::Func1<thrifty::THNotificationsSummary,
                                                     std::shared_ptr<pushnotifications::NotificationsSummary>> {
 public:
  std::shared_ptr<pushnotifications::NotificationsSummary> call(thrifty::THNotificationsSummary reply) override {
    return PushNotificationsThriftyConverter::convert(reply);
  }
};

}  // namespace

// Gathers the four arguments into one THPushTarget, the only argument of the server call besides
// the session. The server's bool reply is dropped by asVoid, so its value does not reach the
// caller.
ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::registerPushTarget(
    OptionalText token, OptionalText language, OperationSystem platform, std::optional<bool> iosSandbox) {
  auto target = std::make_shared<thrifty::THPushTarget>();
  target->token = std::move(token);
  target->language = std::move(language);
  target->platformId = ThriftyUserManagementConverter::convert(platform);
  target->iosSandbox = iosSandbox;
  // The parameter entry and the request body share one object, both through pointers to const.
  // Fill in its fields before this statement; a later write through target would change both.
  return makeCall(Call<bool>::to(ThriftyMethods::REGISTER_PUSH_TARGET)
                      .with(Params::pair("target", std::shared_ptr<const thrifty::THPushTarget>(target)))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::registerPushTarget,
                                        std::shared_ptr<const thrifty::THPushTarget>(target)))
                      .asVoid());
}

// Handles both directions: true sends isRead as true, false sends it as false, through the same
// server operation.
ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::setNotificationsRead(OptionalTexts notificationIds,
                                                                                           bool read) {
  // The ids are passed here as an lvalue and moved into the query only further down. Moving them
  // first would leave the parameter entry with a moved-from value.
  auto params = Params::pair("notificationIds", notificationIds);
  params->plus("read", read);
  auto query = std::make_shared<thrifty::THNotificationsSetStatusParams>();
  query->isRead = read;
  query->ids = std::move(notificationIds);
  // The logged name and the client method differ: the call appears as setNotificationsRead but
  // runs setNotificationsStatus.
  return makeCall(Call<bool>::to(ThriftyMethods::SET_NOTIFICATIONS_READ)
                      .with(std::move(params))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::setNotificationsStatus,
                                        std::shared_ptr<const thrifty::THNotificationsSetStatusParams>(query)))
                      .asVoid());
}

// The flag needs no wire struct and goes to the client method as it is. As in registerPushTarget,
// the bool that comes back is discarded.
ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::setPushNotificationsEnabled(bool isEnabled) {
  return makeCall(Call<bool>::to(ThriftyMethods::SET_PUSH_NOTIFICATIONS_ENABLED)
                      .with(Params::pair("isEnabled", isEnabled))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::setPushNotificationsEnabled, isEnabled))
                      .asVoid());
}

// Here the server's bool is the answer itself, so the chain ends without asVoid. There are no
// arguments, hence no parameter entry.
ThriftyCommunicationLayer::Observable<bool> ThriftyCommunicationLayer::isPushNotificationsEnabled() {
  return makeCall(Call<bool>::to(ThriftyMethods::IS_PUSH_NOTIFICATIONS_ENABLED)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::isPushNotificationsEnabled)));
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<pushnotifications::Notification>>
ThriftyCommunicationLayer::getNotifications(std::shared_ptr<pushnotifications::NotificationsQuery> query) {
  // Thrown straight from this method, before an Observable exists, so callers must expect it at
  // the call itself and not only through the Observable.
  if (!query) throw NullPointerException(std::string("query can not be null"));
  // Converting before the call is built means the body holds only the wire object, not the
  // caller's query, and a conversion error is also thrown directly.
  auto wire = std::make_shared<const thrifty::THNotificationsQuery>(PushNotificationsThriftyConverter::convert(*query));
  return makeCall(Call<std::vector<thrifty::THNotification>>::to(ThriftyMethods::GET_NOTIFICATIONS_LIST)
                      .with(Params::pair("query", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getNotificationsList, wire))
                      .map(newListMapper<NotificationMapper>()));
}

// Uses the same wire type as getNotifications, although the count query is a different SDK type;
// the converter overload is picked by the argument. The int32_t reply needs no mapper.
ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::getNotificationsCount(
    std::shared_ptr<pushnotifications::NotificationsCountQuery> query) {
  if (!query) throw NullPointerException(std::string("query can not be null"));
  auto wire = std::make_shared<const thrifty::THNotificationsQuery>(PushNotificationsThriftyConverter::convert(*query));
  return makeCall(Call<int32_t>::to(ThriftyMethods::GET_NOTIFICATIONS_COUNT)
                      .with(Params::pair("query", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getNotificationsCount, wire)));
}

ThriftyCommunicationLayer::Observable<std::shared_ptr<pushnotifications::NotificationsSummary>>
ThriftyCommunicationLayer::sendNotification(OptionalTexts recipients,
                                            std::shared_ptr<pushnotifications::NotificationContent> content) {
  if (!content) throw NullPointerException(std::string("content can not be null"));
  auto notification = PushNotificationsThriftyConverter::convert(*content);
  // Recipients are not part of the content, so they are set after the conversion and replace
  // whatever userIds held. This has to happen before the next statement, which moves the struct
  // into a const object.
  notification.userIds = std::move(recipients);
  auto wire = std::make_shared<const thrifty::THCustomNotification>(std::move(notification));
  return makeCall(Call<thrifty::THNotificationsSummary>::to(ThriftyMethods::SEND_NOTIFICATION)
                      .with(Params::pair("notificationContent", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::sendPushNotification, wire))
                      .map(newMapper<SummaryMapper>()));
}
}  // namespace tellovant::sdk::internal::core::communication

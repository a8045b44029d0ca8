/*
 * Translates field by field between the model and the wire records, with absent values treated
 * differently by direction. Records read from the server go through required, which stops at a
 * missing field; records built for sending copy an absent optional as absent. The overloads for
 * queries and content unwrap their argument through an access helper and end in one shared
 * overload each, so a new wire field is added in one place.
 */
#include "sdk/pushnotifications/push_notifications_thrifty_converter.h"

#include <optional>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::pushnotifications {

namespace {

namespace thrifty = internal::generated::thrifty;

// Returns a reference into the optional, not a copy, so the record must outlive its use; field
// becomes the whole exception message.
template <class T>
const T& required(const std::optional<T>& value, const char* field) {
  if (!value) throw internal::core::exception::NullPointerException(std::string(field));
  return *value;
}

}  // namespace

std::shared_ptr<Notification> PushNotificationsThriftyConverter::convert(const thrifty::THNotification& notification) {
  // The order of these reads decides which field is reported: a record lacking both type and
  // createdAt raises "type". The Notification constructor's own checks come after all four.
  const bool wasRead = required(notification.isRead, "isRead");
  const int32_t type = required(notification.type, "type");
  const int64_t createdAt = required(notification.createdAt, "createdAt");
  const int32_t actionType = required(notification.actionType, "actionType");
  return std::make_shared<Notification>(notification.id, wasRead, type, createdAt, notification.title,
                                        notification.text, actionType, notification.actionsArgs);
}

thrifty::THNotificationsQuery PushNotificationsThriftyConverter::convert(const NotificationsQuery& query) {
  return convert(NotificationsQueryAccessHelper::getQueryData(query));
}

thrifty::THNotificationsQuery PushNotificationsThriftyConverter::convert(const NotificationsCountQuery& query) {
  return convert(NotificationsQueryAccessHelper::getQueryData(query));
}

thrifty::THNotificationsQuery PushNotificationsThriftyConverter::convert(const NotificationQueryData& data) {
  thrifty::THNotificationsQuery query;
  query.isRead = data.isRead;
  // An empty optional equals no value, so an absent filter, like NO_FILTER, leaves both sides
  // unset. NEWER with the id "n7" gives newer "n7" and no older.
  if (data.filter == NotificationsQueryFilter::NEWER) query.newer = data.filteringNotificationId;
  if (data.filter == NotificationsQueryFilter::OLDER) query.older = data.filteringNotificationId;
  query.limit = data.limit;
  query.type = data.types;
  return query;
}

thrifty::THCustomNotification PushNotificationsThriftyConverter::convert(const NotificationContent& content) {
  // The temporary helper lives until the inner call has returned its record.
  return convert(NotificationContentAccessHelper(content));
}

thrifty::THCustomNotification PushNotificationsThriftyConverter::convert(
    const NotificationContentAccessHelper& content) {
  thrifty::THCustomNotification notification;
  notification.action = content.getAction();
  notification.actionData = content.getActionData();
  notification.text = content.getText();
  notification.title = content.getTitle();
  notification.templateName = content.getTemplateName();
  notification.templateData = content.getTemplatePlaceholders();
  return notification;
}

std::shared_ptr<NotificationsSummary> PushNotificationsThriftyConverter::convert(
    const thrifty::THNotificationsSummary& summary) {
  return std::make_shared<NotificationsSummary>(required(summary.successCount, "successCount"));
}

}  // namespace tellovant::sdk::pushnotifications

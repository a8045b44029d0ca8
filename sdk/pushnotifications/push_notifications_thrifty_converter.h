// Conversions between the notification model and the wire records of the inbox and send operations.
// Stateless and thread-safe.
#pragma once

#include <memory>

#include "sdk/internal/generated/thrifty/th_custom_notification.h"
#include "sdk/internal/generated/thrifty/th_notification.h"
#include "sdk/internal/generated/thrifty/th_notifications_query.h"
#include "sdk/internal/generated/thrifty/th_notifications_summary.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notifications_query.h"
#include "sdk/pushnotifications/notifications_summary.h"

namespace tellovant::sdk::pushnotifications {

class PushNotificationsThriftyConverter {
 public:
  PushNotificationsThriftyConverter() = delete;

  // A listed notification. A record without isRead, type, createdAt or actionType raises
  // NullPointerException naming the field; one without id, title, text or actionsArgs the Notification's
  // IllegalArgumentException. Origin, image and video are not read.
  static std::shared_ptr<Notification> convert(const internal::generated::thrifty::THNotification& notification);
  // The query's record: isRead when set, newer or older for a NEWER or OLDER filter, the limit always,
  // the type list in order; never the app id.
  static internal::generated::thrifty::THNotificationsQuery convert(const NotificationsQuery& query);
  static internal::generated::thrifty::THNotificationsQuery convert(const NotificationsCountQuery& query);
  static internal::generated::thrifty::THNotificationsQuery convert(const NotificationQueryData& data);
  // The content's record, without recipients (the caller sets userIds), image or video; the action only
  // when set.
  static internal::generated::thrifty::THCustomNotification convert(const NotificationContent& content);
  static internal::generated::thrifty::THCustomNotification convert(const NotificationContentAccessHelper& content);
  // A record without successCount raises NullPointerException "successCount".
  static std::shared_ptr<NotificationsSummary> convert(
      const internal::generated::thrifty::THNotificationsSummary& summary);
};

}  // namespace tellovant::sdk::pushnotifications

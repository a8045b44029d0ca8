// What the public notification classes wrap, and how the library makes them. Inside the library only.
#pragma once

#include <memory>

#include <tellovant/notification.h>
#include <tellovant/notification_content.h>
#include <tellovant/notifications_query.h>

#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notifications_query.h"
#include "sdk/pushnotifications/notifications_summary.h"

namespace tellovant {

struct TellovantNotificationsQuery::Shared {
  std::shared_ptr<sdk::pushnotifications::NotificationsQuery> query;
};
struct TellovantNotificationsCountQuery::Shared {
  std::shared_ptr<sdk::pushnotifications::NotificationsCountQuery> query;
};
struct TellovantNotificationContent::Shared {
  std::shared_ptr<sdk::pushnotifications::NotificationContent> content;
};

}  // namespace tellovant

namespace tellovant::ios {

// A copy of the core's notification; null for none.
std::shared_ptr<TellovantNotification> notificationFromSharedNotification(
    const std::shared_ptr<sdk::pushnotifications::Notification>& notification);
// A copy of the core's summary; null for none.
std::shared_ptr<TellovantNotificationsSummary> makeNotificationsSummary(
    const std::shared_ptr<sdk::pushnotifications::NotificationsSummary>& summary);

}  // namespace tellovant::ios

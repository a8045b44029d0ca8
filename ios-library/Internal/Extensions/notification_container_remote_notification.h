// The way from a remote notification, as the platform delivers it, to the core's NotificationContainer.
// Stateless; thread-safe.
#pragma once

#include <memory>

#include "hostkit/user_notification_center.h"
#include "sdk/pushnotifications/notification_container.h"

namespace tellovant::ios {

// The container of a push of the library, or null for any other payload. The alert under "aps" gives
// the text and title that take the place of the product data's: a dictionary alert its "body" and
// "title", a text alert the text and no title. A payload that cannot be written as JSON, carries no
// product data or carries malformed product data gives null (logged by the core).
std::shared_ptr<sdk::pushnotifications::NotificationContainer> createFromRemoteNotificationDictionary(
    const hostkit::NotificationPayload& payload);

}  // namespace tellovant::ios

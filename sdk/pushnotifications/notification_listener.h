// Receives the notifications of received and opened pushes. The core calls its listeners one after the
// other on the main thread (the host app's first, the core's own second, an optional injected one
// third) until one answers true.
#pragma once

#include <memory>

#include "sdk/pushnotifications/notification.h"

namespace tellovant::sdk::pushnotifications {

class NotificationListener {
 public:
  virtual ~NotificationListener() = default;

  // Returns true when the listener consumed the notification: no later listener is asked. An error it
  // raises counts as false.
  virtual bool onNotificationReceived(const std::shared_ptr<Notification>& notification, bool wasClicked) = 0;
};

}  // namespace tellovant::sdk::pushnotifications

// Platform service that registers the device for remote notifications: asks the user's permission and
// the system for a device token. The token arrives later through the app-delegate hook; the core gives
// no other instruction and expects no answer. Implementations may be called from any thread.
#pragma once

namespace tellovant::sdk::pushnotifications {

class PushRegistrator {
 public:
  virtual ~PushRegistrator() = default;
  // With true starts the registration; with false does nothing. Returns at once.
  virtual void registerForPushNotifications(bool flag) = 0;
};

}  // namespace tellovant::sdk::pushnotifications

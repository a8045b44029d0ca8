// The app's push configuration as the server grants it at authentication: whether push notifications
// are enabled for the app, and the sender id to register with (absent or empty when the server names
// none). Immutable; safe to share between threads.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tellovant::sdk::pushnotifications {

class PushNotificationsConfig {
 public:
  PushNotificationsConfig(bool enabled, std::optional<std::string> senderId)
      : enabled_(enabled), senderId_(std::move(senderId)) {}

  bool isEnabled() const { return enabled_; }
  const std::optional<std::string>& getSenderId() const { return senderId_; }

 private:
  const bool enabled_;
  const std::optional<std::string> senderId_;
};

}  // namespace tellovant::sdk::pushnotifications

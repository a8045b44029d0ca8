// The placeholders of a send, resolved by the server.
#pragma once

#include <string_view>

namespace tellovant::sdk::pushnotifications {

// Texts that stand in a send for what only the server knows; the client passes them on unchanged.
struct SendNotificationPlaceholders {
  SendNotificationPlaceholders() = delete;
  // In the recipients list, instead of user ids.
  struct Receivers {
    static constexpr std::string_view FRIENDS = "friends";
    static constexpr std::string_view REFERRED_USERS = "referred_users";
    static constexpr std::string_view REFERRER = "referrer";
  };
  // Inside a content's text or title.
  struct CustomText {
    static constexpr std::string_view SENDER_DISPLAY_NAME = "[SENDER_DISPLAY_NAME]";
    static constexpr std::string_view RECEIVER_DISPLAY_NAME = "[RECEIVER_DISPLAY_NAME]";
  };
};

}  // namespace tellovant::sdk::pushnotifications

// A push that carries a Notification for the listeners, with its analytics properties, the id of the
// user it is addressed to, and three delivery flags that only ever go from false to true: wasClicked
// (the user opened it), wasSentToListeners (its delivery has started) and isExpired (it waited too long
// for initialisation). The flags are atomic, so any thread may read and raise them; everything else is
// fixed at construction.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_container.h"

namespace tellovant::sdk::pushnotifications {

class VisibleNotificationContainer final : public NotificationContainer {
 public:
  using AnalyticsProperties = std::unordered_map<std::string, std::string>;

  static constexpr std::string_view KEY_TEXT = "text";
  static constexpr std::string_view KEY_TITLE = "title";
  static constexpr std::string_view KEY_USER_GUID = "uid";
  static constexpr std::string_view KEY_ACTIONS = "a";
  static constexpr std::string_view KEY_ANALYTICS_PROPERTIES = "ap";
  static constexpr std::string_view KEY_ID = "id";
  static constexpr std::string_view KEY_CREATED_AT = "ts";
  static constexpr std::string_view KEY_TYPE = "type";
  static constexpr std::string_view KEY_ACTION_TYPE = "t";
  static constexpr std::string_view KEY_ACTION_DATA = "d";
  static constexpr std::string_view KEY_NOTIFICATION_ID = "g_nid";
  // The actions that need an initialised SDK: OPEN_ACTIVITY, OPEN_PROFILE, OPEN_INVITES.
  static constexpr std::array<int32_t, 3> ACTIONS_REQUIRE_INIT{Notification::ActionType::OPEN_ACTIVITY,
                                                               Notification::ActionType::OPEN_PROFILE,
                                                               Notification::ActionType::OPEN_INVITES};

  // Builds the container from the product data object `data` (a JSON object); `text` and `title`, when
  // given, replace the payload's, also in the JSON text form. Raises PushPayloadException when a key
  // holds the wrong kind of value or "type" or "ts" is missing, and IllegalArgumentException "ID can not
  // be null, use empty map" when "id" is missing. Action data and analytics properties are copied as
  // texts: non-string values as their JSON text, null entries left out.
  VisibleNotificationContainer(const nlohmann::json& data, const std::optional<std::string>& text,
                               const std::optional<std::string>& title);
  // A container of a ready notification: no JSON text form, no analytics properties. Raises
  // NullPointerException for a null notification.
  VisibleNotificationContainer(std::optional<std::string> userGuid, std::shared_ptr<Notification> notification);

  bool isSilent() const override { return false; }

  const std::shared_ptr<Notification>& getNotification() const { return notification_; }
  const AnalyticsProperties& getAnalyticsProperties() const { return analyticsProperties_; }
  const std::optional<std::string>& getUserGuid() const { return userGuid_; }

  bool wasClicked() const { return wasClicked_.load(); }
  void setWasClicked() { wasClicked_.store(true); }
  bool wasSentToListeners() const { return wasSentToListeners_.load(); }
  // Raises the flag; true when this call raised it, false when it was raised already.
  bool setWasSentToListeners() { return !wasSentToListeners_.exchange(true); }
  bool isExpired() const { return isExpired_.load(); }
  void setIsExpired() { isExpired_.store(true); }

  // Whether the notification's action type is one of ACTIONS_REQUIRE_INIT.
  bool isInitRequired() const;
  // Whether the push is addressed to exactly this user id; false without a user guid or a user id.
  bool isForUser(const std::optional<std::string>& userId) const;
  // The analytics properties' "g_nid", or none.
  std::optional<std::string> getAnalyticsId() const;
  // The product data object as JSON text, with the text and title overrides put in; none for a
  // container of a ready notification.
  const std::optional<std::string>& toJsonString() const { return json_; }

 private:
  std::optional<std::string> json_;
  std::shared_ptr<Notification> notification_;
  AnalyticsProperties analyticsProperties_;
  std::optional<std::string> userGuid_;
  std::atomic<bool> wasClicked_{false};
  std::atomic<bool> wasSentToListeners_{false};
  std::atomic<bool> isExpired_{false};
};

}  // namespace tellovant::sdk::pushnotifications

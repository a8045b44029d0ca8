/*
 * Parses a push's JSON data object into a Notification and the values kept beside it. The JSON
 * constructor looks keys up through small helpers and throws on the first value it can't accept,
 * so no half-filled container comes out. The other constructor wraps a notification that exists
 * already. The query methods only read what construction has set.
 */
#include "sdk/pushnotifications/visible_notification_container.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "sdk/pushnotifications/push_payload_values.h"

namespace tellovant::sdk::pushnotifications {

namespace {

using nlohmann::json;

// Does not return, so callers may use the value right after a failed check. For "ts" and "a
// number" the message is: "ts" must be a number.
[[noreturn]] void refuse(std::string_view key, const char* expected) {
  throw PushPayloadException("\"" + std::string(key) + "\" must be " + expected);
}

// Gives a null pointer for a missing key, but a valid pointer for a key that holds JSON null, so
// callers test for both. The pointer reaches into `object`.
const json* find(const json& object, std::string_view key) {
  const auto found = object.find(std::string(key));
  return found == object.end() ? nullptr : &*found;
}

// The string under `key`; none when the key is missing or null.
std::optional<std::string> optionalText(const json& object, std::string_view key) {
  const json* value = find(object, key);
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) refuse(key, "a string");
  return value->get<std::string>();
}

// JSON null is refused here like a missing key, where optionalText takes it as none.
const json& requiredNumber(const json& object, std::string_view key) {
  const json* value = find(object, key);
  if (!value || !value->is_number()) refuse(key, "a number");
  return *value;
}

}  // namespace

VisibleNotificationContainer::VisibleNotificationContainer(const nlohmann::json& data,
                                                           const std::optional<std::string>& text,
                                                           const std::optional<std::string>& title) {
  if (!data.is_object()) throw PushPayloadException(std::string("The Tellovant data is not a JSON object"));

  // The overrides go into a copy; the lookups below still read the untouched `data`.
  json form = data;
  if (text) form[std::string(KEY_TEXT)] = *text;
  if (title) form[std::string(KEY_TITLE)] = *title;
  // An indent of -1 puts the text on one line. The replace handler substitutes invalid UTF-8, on
  // which the default handler would throw.
  json_ = form.dump(-1, ' ', false, json::error_handler_t::replace);

  // An override is taken without looking at the payload, so a "text" of the wrong kind is refused
  // only when no override is given.
  const auto notificationText = text ? text : optionalText(data, KEY_TEXT);
  const auto notificationTitle = title ? title : optionalText(data, KEY_TITLE);
  userGuid_ = optionalText(data, KEY_USER_GUID);
  // Unlike the actions below, a value that is not an object is passed over and leaves the map
  // empty.
  if (const json* properties = find(data, KEY_ANALYTICS_PROPERTIES); properties && properties->is_object()) {
    analyticsProperties_ = payload::textMapOf(*properties);
  }

  // These defaults stand when "a" is missing, null or an empty array.
  int32_t actionType = Notification::ActionType::CUSTOM;
  ActionData actionData;
  if (const json* actions = find(data, KEY_ACTIONS); actions && !actions->is_null()) {
    if (!actions->is_array()) refuse(KEY_ACTIONS, "an array");
    if (!actions->empty()) {
      // Only the first action counts; later ones are neither read nor checked.
      const json& first = actions->front();
      if (!first.is_object()) refuse(KEY_ACTIONS, "an array of objects");
      actionType = payload::toInt32(requiredNumber(first, KEY_ACTION_TYPE));
      const json* argument = find(first, KEY_ACTION_DATA);
      if (!argument || !argument->is_object()) refuse(KEY_ACTION_DATA, "an object");
      actionData = payload::textMapOf(*argument);
    }
  }

  const int32_t type = payload::toInt32(requiredNumber(data, KEY_TYPE));
  auto id = optionalText(data, KEY_ID);
  const int64_t createdAt = payload::toInt64(requiredNumber(data, KEY_CREATED_AT));
  // A missing title or text becomes an empty string here, while the JSON text form gets no such
  // entry.
  notification_ = std::make_shared<Notification>(std::move(id), false, type, createdAt, notificationTitle.value_or(""),
                                                 notificationText.value_or(""), actionType, std::move(actionData));
}

VisibleNotificationContainer::VisibleNotificationContainer(std::optional<std::string> userGuid,
                                                           std::shared_ptr<Notification> notification)
    : notification_(std::move(notification)), userGuid_(std::move(userGuid)) {
  // Tests the member, because the parameter has been moved from by now.
  if (!notification_) {
    throw internal::core::exception::NullPointerException(std::string("notification can not be null"));
  }
}

bool VisibleNotificationContainer::isInitRequired() const {
  return std::ranges::find(ACTIONS_REQUIRE_INIT, notification_->getActionType()) != ACTIONS_REQUIRE_INIT.end();
}

bool VisibleNotificationContainer::isForUser(const std::optional<std::string>& userId) const {
  return userGuid_ && userId && *userGuid_ == *userId;
}

std::optional<std::string> VisibleNotificationContainer::getAnalyticsId() const {
  const auto found = analyticsProperties_.find(std::string(KEY_NOTIFICATION_ID));
  if (found == analyticsProperties_.end()) return std::nullopt;
  return found->second;
}

}  // namespace tellovant::sdk::pushnotifications

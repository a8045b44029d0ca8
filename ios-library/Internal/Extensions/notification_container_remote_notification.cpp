/*
 * Picks the alert's text and title out of a remote notification, then hands them to the core's
 * lookup with the whole payload as JSON text.
 */
#include "ios-library/Internal/Extensions/notification_container_remote_notification.h"

#include <optional>
#include <string>

namespace tellovant::ios {

namespace {

std::optional<std::string> textAt(const nlohmann::json& object, const char* key) {
  const auto value = object.find(key);
  // A value of another type, such as a number, counts as absent, so the get below cannot throw for
  // a wrong type.
  if (value == object.end() || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

}  // namespace

std::shared_ptr<sdk::pushnotifications::NotificationContainer> createFromRemoteNotificationDictionary(
    const hostkit::NotificationPayload& payload) {
  std::optional<std::string> text;
  std::optional<std::string> title;
  // A payload that is not an object skips the alert but is still written as JSON and passed on.
  if (payload.is_object()) {
    const auto aps = payload.find("aps");
    if (aps != payload.end() && aps->is_object()) {
      const auto alert = aps->find("alert");
      if (alert != aps->end() && alert->is_object()) {
        title = textAt(*alert, "title");
        text = textAt(*alert, "body");
      } else if (alert != aps->end() && alert->is_string()) {
        // For {"aps":{"alert":"Hi"}} the text becomes "Hi" and the title stays absent.
        text = alert->get<std::string>();
      }
    }
  }
  std::string json;
  try {
    json = payload.dump();
  } catch (const nlohmann::json::exception&) {
    return nullptr;  // a text that is not UTF-8 has no JSON form
  }
  return sdk::pushnotifications::NotificationContainer::tryCreateByLookUpTellovantData(json, text, title);
}

}  // namespace tellovant::ios

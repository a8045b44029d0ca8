/*
 * Turns payload text into a container in stages: bounded parsing, a search for the product data
 * object, the silent check, then construction. The raising entry points share these stages, and
 * the try variant wraps them to turn an exception into a log line and null. Parsed trees are local
 * to a call, so the search hands out pointers into a tree and the text-based lookup copies the
 * result before its tree is gone.
 */
#include "sdk/pushnotifications/notification_container.h"

#include <nlohmann/json.hpp>
#include <string>

#include "sdk/internal/core/log/tv_log.h"
#include "sdk/pushnotifications/push_payload_values.h"
#include "sdk/pushnotifications/visible_notification_container.h"

namespace tellovant::sdk::pushnotifications {

namespace {

using nlohmann::json;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<NotificationContainer>();
}

// An object's own key is checked before its children, and each child branch is exhausted before
// the next. In {"a":{"b":{"tv_data":{}}},"c":{"tv_data":{}}} the object under a.b is found first.
const json* search(const json& object, int depth) {
  if (!object.is_object()) return nullptr;
  if (const auto found = object.find(NotificationContainer::KEY_TELLO_VANT_DATA); found != object.end()) {
    // A null ends the search of this object only: its other members are skipped, but the caller's
    // loop goes on with the siblings. A wrong type, in contrast, raises and ends the whole search.
    if (found->is_null()) return nullptr;
    if (!found->is_object()) throw PushPayloadException(std::string("\"tv_data\" is neither an object nor null"));
    return &*found;
  }
  // The root has depth 0, so an object at depth 32 still has its own key checked but its members
  // are not entered. This bounds the recursion for trees that did not come from parsePayload.
  if (depth >= NotificationContainer::MAX_DEPTH) return nullptr;
  for (const auto& value : object) {
    if (const json* data = search(value, depth + 1)) return data;
  }
  return nullptr;
}

}  // namespace

json NotificationContainer::parsePayload(std::string_view text) {
  // Checked before parsing, so an oversized text costs no parsing work. Exactly 65536 bytes still
  // pass.
  if (text.size() > MAX_PAYLOAD_BYTES) {
    throw PushPayloadException("The payload is longer than " + std::to_string(MAX_PAYLOAD_BYTES) + " bytes");
  }
  json parsed;
  try {
    parsed = json::parse(text.begin(), text.end(), [](int depth, json::parse_event_t, json&) {
      // The parser reports the top-level value at depth 0 and its members at depth 1. Throwing
      // here stops the parse before the rest of the tree is built, and the exception is no
      // json::exception, so the handlers below let it through unchanged.
      if (depth > MAX_DEPTH) {
        throw PushPayloadException("The payload is nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
      }
      return true;
    });
  } catch (const json::parse_error& error) {
    throw PushPayloadException("The payload is not valid JSON (byte " + std::to_string(error.byte) + ")");
  } catch (const json::exception&) {
    // Out-of-range numbers such as 1e400.
    throw PushPayloadException(std::string("The payload holds a number out of range"));
  }
  // Texts such as [1] or 5 are valid JSON and get this far.
  if (!parsed.is_object()) throw PushPayloadException(std::string("The payload is not a JSON object"));
  return parsed;
}

std::shared_ptr<NotificationContainer> NotificationContainer::createByLookUpTellovantData(
    std::string_view json, const std::optional<std::string>& text, const std::optional<std::string>& title) {
  return createFromTellovantData(lookUpForTellovantData(json), text, title);
}

std::shared_ptr<NotificationContainer> NotificationContainer::tryCreateByLookUpTellovantData(
    std::string_view json, const std::optional<std::string>& text, const std::optional<std::string>& title) {
  try {
    // The handler for missing data must stay first, since its type derives from
    // PushPayloadException. The catch-all also takes errors from building the container, such as a
    // missing id.
    return createByLookUpTellovantData(json, text, title);
  } catch (const MissingTellovantDataException&) {
    logger().debug("The push carries no Tellovant data; left to the app");
  } catch (...) {
    logger().warn("Dropped a malformed Tellovant push: %s",
                  internal::core::exception::messageOf(std::current_exception()).value_or("unknown error"));
  }
  return nullptr;
}

std::shared_ptr<NotificationContainer> NotificationContainer::createFromJson(std::string_view json) {
  return createFromTellovantData(parsePayload(json), std::nullopt, std::nullopt);
}

std::shared_ptr<NotificationContainer> NotificationContainer::createFromTellovantData(
    const nlohmann::json& data, const std::optional<std::string>& text, const std::optional<std::string>& title) {
  // Tested before a visible container is built, so a silent push needs no id.
  if (checkIsSilent(data)) return std::make_shared<SilentNotificationContainer>();
  return std::make_shared<VisibleNotificationContainer>(data, text, title);
}

bool NotificationContainer::checkIsSilent(const nlohmann::json& data) {
  if (!data.is_object()) return false;
  const auto silent = data.find(std::string(KEY_IS_SILENT));
  // {"s":1} is silent; {"s":0}, {"s":true} and {"s":"1"} are not, because booleans and strings are
  // not JSON numbers.
  return silent != data.end() && silent->is_number() && payload::toInt32(*silent) != 0;
}

nlohmann::json NotificationContainer::lookUpForTellovantData(std::string_view json) {
  const auto payload = parsePayload(json);
  const auto* data = lookUpForTellovantData(payload);
  if (!data) throw MissingTellovantDataException(std::string("The payload holds no \"tv_data\" object"));
  // Returned as a copy, because data points into the local payload, which is destroyed on return.
  return *data;
}

// The result points into the caller's object and is valid only while that object lives unchanged.
const nlohmann::json* NotificationContainer::lookUpForTellovantData(const nlohmann::json& object) {
  return search(object, 0);
}

}  // namespace tellovant::sdk::pushnotifications

// A received push, parsed: a silent container (a push that must not reach any listener) or a visible
// one (VisibleNotificationContainer: a Notification and the state of its delivery). The static
// operations are the one place that reads the library's product data object, stored under "tv_data"
// somewhere inside the platform's remote-notification payload.
//
// Payloads are outside input. They are read defensively: a text longer than MAX_PAYLOAD_BYTES or
// nested deeper than MAX_DEPTH levels is refused before anything else, the search for "tv_data" never
// goes deeper than MAX_DEPTH, and numbers convert without undefined behaviour. The parsing operations
// raise PushPayloadException for a payload that is not of the library's form (its
// MissingTellovantDataException when the payload holds no product data at all), and the Notification's
// IllegalArgumentException for a missing id; tryCreateByLookUpTellovantData logs and drops instead.
// Stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::pushnotifications {

// The payload is not valid JSON, or not of the form a push of the library has.
class PushPayloadException : public internal::core::exception::RuntimeException {
 public:
  using RuntimeException::RuntimeException;
};

// The payload holds no product data object: a push that is not the library's.
class MissingTellovantDataException : public PushPayloadException {
 public:
  using PushPayloadException::PushPayloadException;
};

class NotificationContainer {
 public:
  static constexpr std::string_view KEY_TELLO_VANT_DATA = "tv_data";
  static constexpr std::string_view KEY_IS_SILENT = "s";
  // Longer payload texts are refused (the platform's own pushes are at most a few kilobytes).
  static constexpr std::size_t MAX_PAYLOAD_BYTES = 64 * 1024;
  // Deeper nesting is refused when parsing and never searched.
  static constexpr int MAX_DEPTH = 32;

  virtual ~NotificationContainer() = default;

  virtual bool isSilent() const = 0;

  // The entry of the platform's push handling: parses the whole payload, finds the product data object
  // and builds the container from it; `text` and `title` (the platform alert's body and title), when
  // given, replace the payload's. Raises as the top of this file says.
  static std::shared_ptr<NotificationContainer> createByLookUpTellovantData(
      std::string_view json, const std::optional<std::string>& text = std::nullopt,
      const std::optional<std::string>& title = std::nullopt);
  // The same, but a payload that is not the library's is logged (a malformed one at WARN, one without
  // product data at DEBUG) and gives null.
  static std::shared_ptr<NotificationContainer> tryCreateByLookUpTellovantData(
      std::string_view json, const std::optional<std::string>& text = std::nullopt,
      const std::optional<std::string>& title = std::nullopt);
  // The text is the product data object itself; no search, no override.
  static std::shared_ptr<NotificationContainer> createFromJson(std::string_view json);
  // A silent container when checkIsSilent holds, else a visible one built from the object.
  static std::shared_ptr<NotificationContainer> createFromTellovantData(const nlohmann::json& data,
                                                                        const std::optional<std::string>& text,
                                                                        const std::optional<std::string>& title);

  // Whether "s" holds a number whose 32-bit value is not 0.
  static bool checkIsSilent(const nlohmann::json& data);
  // Parses the text (the top level must be an object) and searches it; raises when nothing is found.
  static nlohmann::json lookUpForTellovantData(std::string_view json);
  // Depth-first search: the value under "tv_data" at the shallowest level where the key occurs (null
  // for a JSON null), among siblings the first in iteration order; arrays are not entered. Null when
  // nothing is found. A "tv_data" that is neither an object nor null raises.
  static const nlohmann::json* lookUpForTellovantData(const nlohmann::json& object);

 protected:
  NotificationContainer() = default;

 private:
  // Parses a payload text within the bounds above; the top level must be an object.
  static nlohmann::json parsePayload(std::string_view json);
};

class SilentNotificationContainer final : public NotificationContainer {
 public:
  bool isSilent() const override { return true; }
};

}  // namespace tellovant::sdk::pushnotifications

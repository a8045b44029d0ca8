// The app's identifier, validated when it is made. A text of 1 to 20 characters is the id itself; a
// 40-character app key yields the id held in its last 20 characters, leading '0's removed. Lengths
// count UTF-16 code units. Immutable; safe to share between threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core {

class AppId {
 public:
  // Validates `value` and derives the id. Raises IllegalArgumentException "Tellovant appId may not be
  // null." (absent), "Tellovant appId may not be empty." (empty, or an app key that holds only '0's
  // after its 20th character) or "Tellovant appId must be less than or equal to 20 symbols or exactly
  // 40 symbols." (any other length).
  explicit AppId(std::optional<std::string_view> value);

  const std::string& getValue() const { return value_; }

  // Equal when the values are equal, letter case included.
  friend bool operator==(const AppId& a, const AppId& b) { return a.value_ == b.value_; }
  // The value's string hash.
  uint32_t hashCode() const;
  std::string toString() const { return value_; }

 private:
  static constexpr size_t APP_ID_MAX_LENGTH = 20;
  static constexpr size_t APP_KEY_VALID_LENGTH = 40;

  static bool isAppKey(std::string_view text);
  static bool isAppId(std::string_view text);
  static std::string extractAppIdFromAppKey(std::string_view appKey);

  std::string value_;
};

}  // namespace tellovant::sdk::internal::core

template <>
struct std::hash<tellovant::sdk::internal::core::AppId> {
  size_t operator()(const tellovant::sdk::internal::core::AppId& id) const { return id.hashCode(); }
};

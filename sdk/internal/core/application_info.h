// The application as the server describes it at authentication: name, icon URL and the per-app
// settings the server sends as text properties. Immutable; safe to share between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tellovant::sdk::internal::core {

class ApplicationInfo {
 public:
  using Properties = std::unordered_map<std::string, std::string>;

  // Property keys the core reads.
  static constexpr std::string_view RETRY_COUNT = "retry_count";
  static constexpr std::string_view TRACK_PURCHASES = "track_purchases";

  // Keeps its own copy of `properties`; absent properties give an empty map.
  ApplicationInfo(std::optional<std::string> appName, std::optional<std::string> avatarUrl,
                  std::optional<Properties> properties);

  const std::optional<std::string>& getAppName() const { return appName_; }
  // The application's icon URL.
  const std::optional<std::string>& getAvatarUrl() const { return avatarUrl_; }

  // The property parsed as a decimal 32-bit integer (an optional sign, then digits), or `defaultValue`
  // when there is no such property. A value that is not such a number raises
  // IllegalArgumentException "For input string: \"<value>\"".
  int32_t getIntProperty(std::string_view key, int32_t defaultValue) const;
  // Whether the property is "true" in any letter case, or `defaultValue` when there is no such property.
  bool getBoolProperty(std::string_view key, bool defaultValue) const;

 private:
  const std::string* find(std::string_view key) const;

  std::optional<std::string> appName_;
  std::optional<std::string> avatarUrl_;
  Properties properties_;
};

}  // namespace tellovant::sdk::internal::core

// Read-only access to the host app's settings file, implemented by the platform layer. Keys are the
// MetaDataKey constants; an entry the app does not define answers null or the given default.
// Implementations must be safe to call from any thread, concurrently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core {

class MetaDataReader {
 public:
  virtual ~MetaDataReader() = default;

  // The entry's text, or none when the app defines no such entry.
  virtual std::optional<std::string> getString(std::string_view key) = 0;
  // The entry's flag, or `defaultValue` when absent.
  virtual bool getBoolean(std::string_view key, bool defaultValue) = 0;
  // The entry's number, or `defaultValue` when absent.
  virtual int32_t getInt(std::string_view key, int32_t defaultValue) = 0;
};

}  // namespace tellovant::sdk::internal::core

// The library's persistent key-value store, implemented by the platform layer. Keys are the
// LocalStorageKey constants. A written value is visible to the next read at once and survives
// restarts; a missing value is not an error (null, or 0 for numbers). Implementations must be safe to
// call from any thread, concurrently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tellovant::sdk::internal::core {

class LocalStorage {
 public:
  virtual ~LocalStorage() = default;

  // Whether a value is stored under the key.
  virtual bool contains(std::string_view key) = 0;
  // The text stored under the key, or none.
  virtual std::optional<std::string> getString(std::string_view key) = 0;
  virtual void putString(std::string_view key, std::string_view value) = 0;
  // The number stored under the key, or 0.
  virtual int64_t getLong(std::string_view key) = 0;
  virtual void putLong(std::string_view key, int64_t value) = 0;
  // The number stored under the key, or 0.
  virtual int32_t getInteger(std::string_view key) = 0;
  virtual void putInteger(std::string_view key, int32_t value) = 0;
  virtual void remove(std::string_view key) = 0;
  // Removes every value the library has stored.
  virtual void reset() = 0;
};

}  // namespace tellovant::sdk::internal::core

// An in-memory MetaDataReader for tests: the host app's settings are whatever the test sets. An entry
// answers only the getter of its kind; any other lookup answers null or the default. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/internal/core/meta_data_reader.h"

namespace tellovant::test_support {

class FakeMetaDataReader final : public sdk::internal::core::MetaDataReader {
 public:
  void setString(std::string_view key, std::string value) { set(key, std::move(value)); }
  void setBoolean(std::string_view key, bool value) { set(key, value); }
  void setInt(std::string_view key, int32_t value) { set(key, value); }
  void remove(std::string_view key) {
    std::lock_guard guard(lock_);
    if (auto entry = entries_.find(key); entry != entries_.end()) entries_.erase(entry);
  }

  std::optional<std::string> getString(std::string_view key) override {
    return get<std::string>(key);
  }
  bool getBoolean(std::string_view key, bool defaultValue) override {
    return get<bool>(key).value_or(defaultValue);
  }
  int32_t getInt(std::string_view key, int32_t defaultValue) override {
    return get<int32_t>(key).value_or(defaultValue);
  }

 private:
  using Entry = std::variant<std::string, bool, int32_t>;

  void set(std::string_view key, Entry value) {
    std::lock_guard guard(lock_);
    entries_.insert_or_assign(std::string(key), std::move(value));
  }
  template <class T>
  std::optional<T> get(std::string_view key) {
    std::lock_guard guard(lock_);
    auto entry = entries_.find(key);
    if (entry == entries_.end()) return std::nullopt;
    if (const auto* value = std::get_if<T>(&entry->second)) return *value;
    return std::nullopt;
  }

  std::mutex lock_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace tellovant::test_support

// An in-memory LocalStorage for tests. Values keep the kind they were written with: getLong and
// getInteger answer numbers written with either put, getString only texts; anything else reads as
// absent (null or 0). Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/internal/core/local_storage.h"

namespace tellovant::test_support {

class FakeLocalStorage final : public sdk::internal::core::LocalStorage {
 public:
  using Value = std::variant<std::string, int64_t, int32_t>;

  bool contains(std::string_view key) override {
    std::lock_guard guard(lock_);
    return values_.find(key) != values_.end();
  }
  std::optional<std::string> getString(std::string_view key) override {
    std::lock_guard guard(lock_);
    auto entry = values_.find(key);
    if (entry == values_.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&entry->second)) return *text;
    return std::nullopt;
  }
  void putString(std::string_view key, std::string_view value) override { put(key, std::string(value)); }
  int64_t getLong(std::string_view key) override { return number(key); }
  void putLong(std::string_view key, int64_t value) override { put(key, value); }
  int32_t getInteger(std::string_view key) override { return static_cast<int32_t>(number(key)); }
  void putInteger(std::string_view key, int32_t value) override { put(key, value); }
  void remove(std::string_view key) override {
    std::lock_guard guard(lock_);
    if (auto entry = values_.find(key); entry != values_.end()) values_.erase(entry);
  }
  void reset() override {
    std::lock_guard guard(lock_);
    values_.clear();
  }

  // Every stored entry, for assertions.
  std::map<std::string, Value, std::less<>> snapshot() const {
    std::lock_guard guard(lock_);
    return values_;
  }

 private:
  void put(std::string_view key, Value value) {
    std::lock_guard guard(lock_);
    values_.insert_or_assign(std::string(key), std::move(value));
  }
  int64_t number(std::string_view key) {
    std::lock_guard guard(lock_);
    auto entry = values_.find(key);
    if (entry == values_.end()) return 0;
    if (const auto* wide = std::get_if<int64_t>(&entry->second)) return *wide;
    if (const auto* narrow = std::get_if<int32_t>(&entry->second)) return *narrow;
    return 0;
  }

  mutable std::mutex lock_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace tellovant::test_support

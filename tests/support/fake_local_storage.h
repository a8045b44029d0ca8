// An in-memory LocalStorage for tests. Values keep the kind they were written with: getLong and
// getInteger answer numbers written with either put, getString only texts; anything else reads as
// absent (null or 0). Like the platform's storage, it keeps the password ("user_password") in a
// protected store apart from the plain entries, and reads an old plain entry of it once, moving it
// there. A test can make every write from a chosen one on fail, as a crash would stop them. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"

namespace tellovant::test_support {

// What a failing write of FakeLocalStorage raises.
class StorageWriteFailure : public std::runtime_error {
 public:
  StorageWriteFailure() : std::runtime_error("storage write failed") {}
};

class FakeLocalStorage final : public sdk::internal::core::LocalStorage {
 public:
  using Value = std::variant<std::string, int64_t, int32_t>;
  using Entries = std::map<std::string, Value, std::less<>>;

  bool contains(std::string_view key) override {
    std::lock_guard guard(lock_);
    return values_.find(key) != values_.end() || (isProtected(key) && protectedValue_.has_value());
  }
  std::optional<std::string> getString(std::string_view key) override {
    std::lock_guard guard(lock_);
    if (isProtected(key) && protectedValue_) return protectedValue_;
    auto entry = values_.find(key);
    if (entry == values_.end()) return std::nullopt;
    const auto* text = std::get_if<std::string>(&entry->second);
    if (text == nullptr) return std::nullopt;
    std::optional<std::string> found = *text;
    if (isProtected(key)) {  // an entry of an earlier version: it moves to the protected store
      protectedValue_ = found;
      values_.erase(entry);
    }
    return found;
  }
  void putString(std::string_view key, std::string_view value) override {
    std::lock_guard guard(lock_);
    countWrite();
    if (isProtected(key)) {
      protectedValue_ = std::string(value);
      if (auto entry = values_.find(key); entry != values_.end()) values_.erase(entry);
      return;
    }
    values_.insert_or_assign(std::string(key), std::string(value));
  }
  int64_t getLong(std::string_view key) override { return number(key); }
  void putLong(std::string_view key, int64_t value) override { put(key, value); }
  int32_t getInteger(std::string_view key) override { return static_cast<int32_t>(number(key)); }
  void putInteger(std::string_view key, int32_t value) override { put(key, value); }
  void remove(std::string_view key) override {
    std::lock_guard guard(lock_);
    countWrite();
    if (auto entry = values_.find(key); entry != values_.end()) values_.erase(entry);
    if (isProtected(key)) protectedValue_.reset();
  }
  void reset() override {
    std::lock_guard guard(lock_);
    countWrite();
    values_.clear();
    protectedValue_.reset();
  }

  // Every plain entry, for assertions; the password is never among them once written.
  Entries snapshot() const {
    std::lock_guard guard(lock_);
    return values_;
  }
  // The password in the protected store, if any.
  std::optional<std::string> protectedPassword() const {
    std::lock_guard guard(lock_);
    return protectedValue_;
  }
  // Stores a plain text entry as an earlier version wrote it, bypassing the protected store.
  void putPlainEntry(std::string_view key, std::string value) {
    std::lock_guard guard(lock_);
    values_.insert_or_assign(std::string(key), std::move(value));
  }
  // From the `ordinal`-th write counted from now (1 for the next one), every write raises
  // StorageWriteFailure and changes nothing; none: writes succeed again. Writes are putString, putLong,
  // putInteger, remove and reset.
  void failWritesFrom(std::optional<int> ordinal) {
    std::lock_guard guard(lock_);
    writesBeforeFailure_.reset();
    if (ordinal) writesBeforeFailure_ = *ordinal - 1;
  }

 private:
  static bool isProtected(std::string_view key) { return key == sdk::internal::core::LocalStorageKey::PASSWORD; }

  // Requires lock_.
  void countWrite() {
    if (!writesBeforeFailure_) return;
    if (*writesBeforeFailure_ == 0) throw StorageWriteFailure();
    --*writesBeforeFailure_;
  }
  void put(std::string_view key, Value value) {
    std::lock_guard guard(lock_);
    countWrite();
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
  Entries values_;
  std::optional<std::string> protectedValue_;
  std::optional<int> writesBeforeFailure_;  // writes still allowed; none: never fail
};

}  // namespace tellovant::test_support

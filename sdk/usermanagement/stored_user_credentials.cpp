#include "sdk/usermanagement/stored_user_credentials.h"

#include <atomic>
#include <mutex>

#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/tv_log.h"

namespace tellovant::sdk::usermanagement {

namespace {

using internal::core::LocalStorage;
using internal::core::LocalStorageKey;

internal::core::log::Log& logger() {
  return internal::core::log::TvLog::of<StoredUserCredentials>();
}

// Serialises the reads and writes of this process.
std::mutex& credentialsLock() {
  static std::mutex lock;
  return lock;
}

struct Stored {
  std::optional<std::string> userId;
  std::optional<std::string> password;
};

// A stored text that can sign nobody in: empty, as a damaged store can leave it. It counts as missing,
// so that the device signs in anew instead of failing every start; noted once per process.
std::optional<std::string> unlessEmpty(std::optional<std::string> value, const char* what, std::atomic<bool>& noted) {
  if (!value || !value->empty()) return value;
  if (!noted.exchange(true)) logger().warn("The stored %s is empty; it counts as missing", std::string(what));
  return std::nullopt;
}

Stored readUserLocked(LocalStorage& storage) {
  static std::atomic<bool> notedUserId{false};
  static std::atomic<bool> notedPassword{false};
  Stored stored;
  stored.userId = unlessEmpty(storage.getString(LocalStorageKey::USER_ID), "user id", notedUserId);
  stored.password = unlessEmpty(storage.getString(LocalStorageKey::PASSWORD), "password", notedPassword);
  return stored;
}

bool isForApplicationLocked(LocalStorage& storage, std::string_view appId) {
  const auto stored = storage.getString(LocalStorageKey::APP_ID);
  return stored && *stored == appId;
}

}  // namespace

std::shared_ptr<UserCredentials> StoredUserCredentials::load(LocalStorage& storage, std::string_view appId) {
  std::lock_guard guard(credentialsLock());
  Stored stored = readUserLocked(storage);
  if (!stored.userId || !stored.password || !isForApplicationLocked(storage, appId)) return nullptr;
  return std::make_shared<UserCredentials>(std::move(stored.userId), std::move(stored.password));
}

bool StoredUserCredentials::areValid(LocalStorage& storage) {
  std::lock_guard guard(credentialsLock());
  const Stored stored = readUserLocked(storage);
  return stored.userId && stored.password;
}

bool StoredUserCredentials::areForApplication(LocalStorage& storage, std::string_view appId) {
  std::lock_guard guard(credentialsLock());
  return isForApplicationLocked(storage, appId);
}

void StoredUserCredentials::save(LocalStorage& storage, std::string_view appId,
                                 const std::optional<std::string>& userId,
                                 const std::optional<std::string>& password) {
  if (!userId || !password) {
    // Writing only one of them would pair it with the other user's stored value.
    logger().warn("The user's id or password is missing; the stored credentials are kept");
    return;
  }
  std::lock_guard guard(credentialsLock());
  const Stored stored = readUserLocked(storage);
  // Until a new pair is complete the stored one must not count for any app.
  if (stored.userId != userId || stored.password != password) storage.remove(LocalStorageKey::APP_ID);
  // All three are written also when they are stored already: a storage that keeps them in more than one
  // place completes its copies.
  storage.putString(LocalStorageKey::USER_ID, *userId);
  storage.putString(LocalStorageKey::PASSWORD, *password);
  storage.putString(LocalStorageKey::APP_ID, appId);
}

}  // namespace tellovant::sdk::usermanagement

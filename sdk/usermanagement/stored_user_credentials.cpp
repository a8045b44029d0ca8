#include "sdk/usermanagement/stored_user_credentials.h"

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

Stored readUserLocked(LocalStorage& storage) {
  Stored stored;
  if (storage.contains(LocalStorageKey::USER_ID)) stored.userId = storage.getString(LocalStorageKey::USER_ID);
  stored.password = storage.getString(LocalStorageKey::PASSWORD);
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
  if (stored.userId != userId || stored.password != password) {
    // Until the new pair is complete the stored one must not count for any app.
    storage.remove(LocalStorageKey::APP_ID);
    storage.putString(LocalStorageKey::USER_ID, *userId);
    storage.putString(LocalStorageKey::PASSWORD, *password);
  }
  storage.putString(LocalStorageKey::APP_ID, appId);
}

}  // namespace tellovant::sdk::usermanagement

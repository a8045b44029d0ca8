/*
 * Spreads the core's key-value pairs over two stores, choosing by key: the password goes to the
 * credential store, the two ids to both stores and other keys to the user defaults alone. Public
 * methods turn the key into its stored form first; writes of credentials then run under
 * credentialsLock_, while other writes go straight to the defaults. File-system failures on
 * loading, saving or using the credential store leave as the core's IOException by way of
 * reported. Where both locks are needed, credentialsLock_ is taken before defaultsLock_, and that
 * order has to stay.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_storage_component.h"

#include <stdexcept>
#include <system_error>
#include <utility>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "ios-library/Internal/Utils/tellovant_log.h"

namespace tellovant::ios {

using hostkit::PropertyValue;
using sdk::internal::core::LocalStorageKey;
using sdk::internal::core::exception::IllegalArgumentException;
using sdk::internal::core::exception::IOException;

namespace {

// Runs `action`, raising a file-system failure as IOException "<what>: <reason>".
template <class F>
auto reported(const char* what, F&& action) {
  // Only system errors are translated; other exceptions pass through unchanged. The return type
  // follows the action, so one that returns nothing works too.
  try {
    return action();
  } catch (const std::system_error& error) {
    throw IOException(std::string(what) + ": " + error.what());
  }
}

// An absent entry and one without an integer value both give 0, so only contains can tell a stored
// 0 from a missing one.
int64_t numberOf(const std::optional<PropertyValue>& value) {
  return value ? hostkit::integerValueOf(*value).value_or(0) : 0;
}

}  // namespace

// Passes a function and not its result, so constructing the component does not load the defaults;
// a load failure shows in the first operation that needs them.
TellovantLocalStorageComponent::TellovantLocalStorageComponent()
    : TellovantLocalStorageComponent(DefaultsLookUp([] { return hostkit::UserDefaults::standardUserDefaults(); }),
                                     hostkit::CredentialStore::standard()) {}

TellovantLocalStorageComponent::TellovantLocalStorageComponent(
    std::shared_ptr<hostkit::UserDefaults> userDefaults, std::shared_ptr<hostkit::CredentialStore> credentials)
    : TellovantLocalStorageComponent(DefaultsLookUp([userDefaults] { return userDefaults; }), std::move(credentials)) {}

TellovantLocalStorageComponent::TellovantLocalStorageComponent(DefaultsLookUp lookUpDefaults,
                                                               std::shared_ptr<hostkit::CredentialStore> credentials)
    : lookUpDefaults_(std::move(lookUpDefaults)), credentials_(std::move(credentials)) {}

hostkit::UserDefaults& TellovantLocalStorageComponent::defaults() {
  // The pointer is set only after a successful lookup, so a throw leaves it null for the next call
  // to retry. It is not replaced afterwards, which keeps the returned reference valid once the
  // lock is released.
  std::lock_guard guard(defaultsLock_);
  if (!userDefaults_) {
    userDefaults_ = reported("Could not read the stored values", lookUpDefaults_);
    // Sits inside the first-use branch, so the loss is logged once and not on every access.
    if (const auto& aside = userDefaults_->setAsideFile()) {
      TellovantLog::log<TellovantLocalStorageComponent>(
          TellovantLogLevel::Error, "defaults",
          "The user defaults could not be read and were set aside as %s; the stored values start empty",
          aside->string());
    }
  }
  return *userDefaults_;
}

// For example, "user_id" becomes "tellovant.Tellovant_user_id". The same name is used in both
// stores.
std::string TellovantLocalStorageComponent::storedKey(std::string_view key) {
  std::string stored(KEY_PREFIX);
  stored += '_';
  stored += key;
  return stored;
}

bool TellovantLocalStorageComponent::isPassword(std::string_view key) { return key == LocalStorageKey::PASSWORD; }

bool TellovantLocalStorageComponent::isMirrored(std::string_view key) {
  return key == LocalStorageKey::USER_ID || key == LocalStorageKey::APP_ID;
}

bool TellovantLocalStorageComponent::contains(std::string_view key) {
  const auto stored = storedKey(key);
  if (defaults().objectForKey(stored)) return true;
  return (isPassword(key) || isMirrored(key)) && protectedItem(stored).has_value();
}

std::optional<std::string> TellovantLocalStorageComponent::getString(std::string_view key) {
  const auto stored = storedKey(key);
  if (isPassword(key)) return readPassword(stored);
  auto value = defaults().objectForKey(stored);
  // The fallback is for an absent entry only. An entry of another type, such as a number, gives
  // none and is not converted.
  if (!value) return isMirrored(key) ? protectedItem(stored) : std::nullopt;
  if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
  return std::nullopt;
}

std::optional<std::string> TellovantLocalStorageComponent::readPassword(const std::string& stored) {
  std::lock_guard guard(credentialsLock_);
  // The protected item wins when both stores hold a password, so a leftover entry in the defaults
  // is ignored.
  if (auto secret = protectedItem(stored)) return secret;
  // Earlier versions kept the password in the user defaults: move it.
  auto& userDefaults = defaults();
  auto value = userDefaults.objectForKey(stored);
  if (!value) return std::nullopt;
  auto* text = std::get_if<std::string>(&*value);
  if (!text) return std::nullopt;
  try {
    credentials_->setSecret(stored, *text);
  } catch (const std::system_error& error) {
    // The old entry stays where it is until the protected store takes it.
    TellovantLog::log<TellovantLocalStorageComponent>(TellovantLogLevel::Error, "readPassword",
                                                      "Could not move the stored password to the protected store: %s",
                                                      std::string(error.what()));
    return std::move(*text);
  }
  // The old entry goes only after the copy has succeeded; in the reverse order a failure in
  // between would lose the password.
  userDefaults.removeObjectForKey(stored);
  // A failed save is only logged, because the password is already protected. Should the old entry
  // come back after a restart, the protected item is still found first.
  if (!userDefaults.synchronize()) {
    TellovantLog::log<TellovantLocalStorageComponent>(TellovantLogLevel::Warn, "readPassword",
                                                      "Could not save the removal of the old password entry");
  }
  return std::move(*text);
}

std::optional<std::string> TellovantLocalStorageComponent::protectedItem(const std::string& stored) const {
  return reported("Could not read the protected store", [&] { return credentials_->secret(stored); });
}

void TellovantLocalStorageComponent::putProtectedItem(const std::string& stored, std::string_view value) {
  // An absent item is unequal to every text, the empty one included, so an empty value is still
  // written the first time.
  if (protectedItem(stored) == value) return;
  reported("Could not write to the protected store", [&] { credentials_->setSecret(stored, value); });
}

void TellovantLocalStorageComponent::removeProtectedItem(const std::string& stored) {
  reported("Could not remove from the protected store", [&] { credentials_->remove(stored); });
}

void TellovantLocalStorageComponent::putString(std::string_view key, std::string_view value) {
  const auto stored = storedKey(key);
  if (isMirrored(key)) {
    std::lock_guard guard(credentialsLock_);
    // A text the defaults refuse throws here, before the protected item is touched.
    store(stored, std::string(value));
    putProtectedItem(stored, value);
    return;
  }
  if (!isPassword(key)) {
    store(stored, std::string(value));
    return;
  }
  std::lock_guard guard(credentialsLock_);
  // Written before the old entry is deleted, so a failure here throws while that entry still
  // exists.
  putProtectedItem(stored, value);
  auto& userDefaults = defaults();
  if (userDefaults.objectForKey(stored)) {
    userDefaults.removeObjectForKey(stored);
    flush();
  }
}

int64_t TellovantLocalStorageComponent::getLong(std::string_view key) {
  return numberOf(defaults().objectForKey(storedKey(key)));
}

void TellovantLocalStorageComponent::putLong(std::string_view key, int64_t value) { store(storedKey(key), value); }

// A number stored by putLong may not fit: 4294967297, which is 2^32 + 1, comes back as 1.
int32_t TellovantLocalStorageComponent::getInteger(std::string_view key) {
  // The low 32 bits, as a platform number object gives its int value.
  return static_cast<int32_t>(numberOf(defaults().objectForKey(storedKey(key))));
}

void TellovantLocalStorageComponent::putInteger(std::string_view key, int32_t value) {
  store(storedKey(key), static_cast<int64_t>(value));
}

void TellovantLocalStorageComponent::remove(std::string_view key) {
  const auto stored = storedKey(key);
  if (!isPassword(key) && !isMirrored(key)) {
    defaults().removeObjectForKey(stored);
    flush();
    return;
  }
  // Keeps a password move in readPassword from writing the protected item back after it was
  // removed here.
  std::lock_guard guard(credentialsLock_);
  defaults().removeObjectForKey(stored);
  flush();
  removeProtectedItem(stored);
}

void TellovantLocalStorageComponent::reset() {
  std::lock_guard guard(credentialsLock_);
  auto& userDefaults = defaults();
  for (const auto& [key, value] : userDefaults.dictionaryRepresentation()) {
    if (key.starts_with(KEY_PREFIX)) userDefaults.removeObjectForKey(key);
  }
  flush();
  // The credential store is not searched by prefix as the defaults are, so each protected key is
  // named here; a new one has to be added to this list.
  for (const auto key : {LocalStorageKey::PASSWORD, LocalStorageKey::USER_ID, LocalStorageKey::APP_ID}) {
    removeProtectedItem(storedKey(key));
  }
}

void TellovantLocalStorageComponent::store(const std::string& stored, const PropertyValue& value) {
  auto& userDefaults = defaults();
  if (userDefaults.objectForKey(stored) != value) {
    try {
      userDefaults.setObjectForKey(stored, value);
    } catch (const std::invalid_argument& error) {
      throw IllegalArgumentException(std::string("Can not store the value of ") + stored + ": " + error.what());
    }
  }
  // Runs even when the value was equal and not set again, so repeating a write whose save failed
  // asks for the save once more.
  flush();
}

// Goes through defaults, which takes defaultsLock_. That mutex is not recursive, so this must not
// be called while holding it.
void TellovantLocalStorageComponent::flush() {
  reported("Could not save the library's values", [&] { defaults().flush(); });
}

}  // namespace tellovant::ios

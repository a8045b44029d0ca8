/*
 * Answers questions about the stored credentials by passing each one to StoredUserCredentials
 * together with the injected storage. It keeps no copy of the credentials itself.
 */
#include "sdk/usermanagement/load_user_credentials_from_local_storage_func.h"

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/usermanagement/stored_user_credentials.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::Check;

std::shared_ptr<UserCredentials> LoadUserCredentialsFromLocalStorageFunc::call(
    std::optional<internal::core::AppId> appId) {
  return loadUserCredentials(appId);
}

std::shared_ptr<UserCredentials> LoadUserCredentialsFromLocalStorageFunc::loadUserCredentials(
    const std::optional<internal::core::AppId>& appId) {
  // An absent app id is a caller's error and raises, whereas missing or foreign credentials give a
  // null result.
  Check::Argument::is(appId.has_value(), "Can not load credentials for null AppId");
  return StoredUserCredentials::load(storage(), appId->getValue());
}

// Ignores the app: credentials stored for app "a" count as valid here, yet loadUserCredentials for
// app "b" returns null.
bool LoadUserCredentialsFromLocalStorageFunc::areStoredUserCredentialsValid() {
  return StoredUserCredentials::areValid(storage());
}

bool LoadUserCredentialsFromLocalStorageFunc::areStoredUserCredentialsForApplication(std::string_view appId) {
  return StoredUserCredentials::areForApplication(storage(), appId);
}

// The other methods reach the storage through here, so a missing injection is reported the same
// way for each.
internal::core::LocalStorage& LoadUserCredentialsFromLocalStorageFunc::storage() const {
  return internal::core::component::requireInjected(localStorage_, "localStorage");
}

}  // namespace tellovant::sdk::usermanagement

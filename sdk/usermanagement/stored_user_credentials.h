// The device user's credentials as they are kept between app runs: the user id under "user_id" and
// the app id under "app_id" in local storage, and the password under "user_password", which the
// platform's LocalStorage keeps in its protected credential store (never among the plain entries).
//
// The three values are written one after the other, so a crash can stop a write half-way. They are
// committed so that the stored user id and password always belong to one user: when a different user
// is stored, the app id is removed first and written last, and credentials without an app id are never
// used. An interrupted replacement therefore leaves the old credentials whole, or none at all (the next
// start then signs in anonymously); it never leaves one user's id with another user's password.
//
// An empty user id or password (what a damaged store can leave) counts as missing: it could sign nobody
// in, so the device signs in anew and the new credentials replace it.
//
// Reads and writes of one process are serialised, so a read never sees a replacement half-done.
// Stateless otherwise; safe from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/internal/core/local_storage.h"
#include "sdk/usermanagement/user_credentials.h"

namespace tellovant::sdk::usermanagement {

class StoredUserCredentials {
 public:
  StoredUserCredentials() = delete;

  // The stored credentials when a user id and a password are stored and the stored app id equals
  // `appId` exactly; otherwise null. Reads only: nothing is deleted when the app id differs.
  static std::shared_ptr<UserCredentials> load(internal::core::LocalStorage& storage, std::string_view appId);
  // Whether a user id and a password are stored, for whichever app.
  static bool areValid(internal::core::LocalStorage& storage);
  // Whether the stored app id equals `appId` exactly (nothing stored counts as different).
  static bool areForApplication(internal::core::LocalStorage& storage, std::string_view appId);

  // Stores `userId` and `password` for `appId`, replacing what is stored (see the top of this file).
  // All three values are written even when they are stored already.
  // When the user id or the password is absent, nothing is written and the stored credentials stay as
  // they are. A failure of the storage passes out; what it leaves behind is still consistent.
  static void save(internal::core::LocalStorage& storage, std::string_view appId,
                   const std::optional<std::string>& userId, const std::optional<std::string>& password);
};

}  // namespace tellovant::sdk::usermanagement

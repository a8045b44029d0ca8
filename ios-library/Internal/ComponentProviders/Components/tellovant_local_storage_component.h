// The platform's LocalStorage: the library's values in the app's standard user-defaults store, each
// under "tellovant.Tellovant_" followed by the core's key, beside the host app's own entries.
//
// The stored credentials outlive the loss of the user-defaults file (a damaged file is set aside and
// the store starts empty): the user's password ("user_password") lives only in the protected
// credential store, and the user id ("user_id") and the app id ("app_id") live in both stores, each
// protected item named by its stored key and holding the plain text. A read takes the user defaults'
// value and falls back to the protected item; a write goes to the user defaults first (which refuse
// what they can not keep), then to the protected item. Installs of earlier versions keep user id and
// app id in the user defaults only; the next write of the credentials adds the protected items. A
// password that an earlier version left in the user defaults moves to the protected store when it is
// first read.
//
// The user-defaults store is looked up on first use; when it can not be loaded (its file could not be
// opened or read) the operation raises IOException and the next one tries again. A file that was set
// aside as unreadable is logged as an error. Every write is flushed before it returns; a value equal to
// the stored one is not written again. Failures to write are raised as IOException (a password is never
// written to the user defaults instead), a text that is not UTF-8 as IllegalArgumentException; messages
// never hold a stored value. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "hostkit/credential_store.h"
#include "hostkit/user_defaults.h"
#include "sdk/internal/core/local_storage.h"

namespace tellovant::ios {

class TellovantLocalStorageComponent final : public sdk::internal::core::LocalStorage {
 public:
  static constexpr std::string_view KEY_PREFIX = "tellovant.Tellovant";

  // The stores of the current app container.
  TellovantLocalStorageComponent();
  // The given stores (not null).
  TellovantLocalStorageComponent(std::shared_ptr<hostkit::UserDefaults> userDefaults,
                                 std::shared_ptr<hostkit::CredentialStore> credentials);

  // The key a core key is stored under: the prefix, "_", then the key unchanged.
  static std::string storedKey(std::string_view key);

  bool contains(std::string_view key) override;
  std::optional<std::string> getString(std::string_view key) override;
  void putString(std::string_view key, std::string_view value) override;
  // The stored number, cut to the getter's width; 0 when absent or not a number.
  int64_t getLong(std::string_view key) override;
  void putLong(std::string_view key, int64_t value) override;
  int32_t getInteger(std::string_view key) override;
  void putInteger(std::string_view key, int32_t value) override;
  void remove(std::string_view key) override;
  // Removes every user-defaults entry whose key begins with the prefix (also ones the library did not
  // write) and the protected credentials; the host app's entries stay.
  void reset() override;

 private:
  using DefaultsLookUp = std::function<std::shared_ptr<hostkit::UserDefaults>()>;
  TellovantLocalStorageComponent(DefaultsLookUp lookUpDefaults, std::shared_ptr<hostkit::CredentialStore> credentials);

  // The user-defaults store, looked up on first use.
  hostkit::UserDefaults& defaults();
  static bool isPassword(std::string_view key);
  // The user id and the app id, kept in both stores.
  static bool isMirrored(std::string_view key);
  std::optional<std::string> readPassword(const std::string& stored);
  std::optional<std::string> protectedItem(const std::string& stored) const;
  // Writes the protected item unless it already holds `value`.
  void putProtectedItem(const std::string& stored, std::string_view value);
  void removeProtectedItem(const std::string& stored);
  // Sets the entry unless it holds `value` already, and flushes; a text the store cannot keep (not
  // UTF-8, or holding NUL) raises IllegalArgumentException.
  void store(const std::string& stored, const hostkit::PropertyValue& value);
  void flush();

  const DefaultsLookUp lookUpDefaults_;
  std::mutex defaultsLock_;
  std::shared_ptr<hostkit::UserDefaults> userDefaults_;  // guarded by defaultsLock_; set once
  const std::shared_ptr<hostkit::CredentialStore> credentials_;
  // Orders the writes of the credentials, and keeps a password move from the user defaults from
  // overwriting a password written meanwhile.
  std::mutex credentialsLock_;
};

}  // namespace tellovant::ios

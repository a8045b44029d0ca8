// The platform's LocalStorage: the library's values in the app's standard user-defaults store, each
// under "tellovant.Tellovant_" followed by the core's key, beside the host app's own entries. The one
// exception is the user's password ("user_password"), which lives only in the protected credential
// store, as the item named by its stored key; a password that an earlier version left in the user
// defaults moves to the protected store when it is first read. Every write is flushed before it
// returns. Failures to write are raised as IOException (a password is never written to the user
// defaults instead), a text that is not UTF-8 as IllegalArgumentException; messages never hold a
// stored value. Thread-safe.
#pragma once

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
  // write) and the protected password; the host app's entries stay.
  void reset() override;

 private:
  static bool isPassword(std::string_view key);
  std::optional<std::string> readPassword(const std::string& stored);
  // Sets the entry and flushes; a text the store cannot keep (not UTF-8, or holding NUL) raises
  // IllegalArgumentException.
  void store(const std::string& stored, const hostkit::PropertyValue& value);
  void flush();

  const std::shared_ptr<hostkit::UserDefaults> userDefaults_;
  const std::shared_ptr<hostkit::CredentialStore> credentials_;
  // Keeps a password move from the user defaults from overwriting a password written meanwhile.
  std::mutex passwordLock_;
};

}  // namespace tellovant::ios

// The users a host app reads: other users (TellovantPublicUser), the current user's own profile with
// its private properties (TellovantPrivateUser), the user that already owns an identity the current
// user tried to add (TellovantConflictUser) and suggested friends. Each is a read-only view of the
// library's own user, answering every question by asking it. Thread-safe: read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <tellovant/types.h>

namespace tellovant {

class TellovantPublicUser {
 public:
  // The library's user behind this view; defined inside the library.
  struct Shared;

  explicit TellovantPublicUser(std::shared_ptr<const Shared> shared);
  virtual ~TellovantPublicUser();
  TellovantPublicUser(const TellovantPublicUser&) = delete;
  TellovantPublicUser& operator=(const TellovantPublicUser&) = delete;

  std::optional<std::string> userId() const;
  std::optional<std::string> displayName() const;
  std::optional<std::string> avatarUrl() const;
  // Provider id to the user's id at that provider; read once and kept.
  const TellovantDictionary& authIdentities() const;
  // The public property under `key`, absent when there is none.
  std::optional<std::string> publicPropertyForKey(const std::string& key) const;
  bool hasPublicPropertyForKey(const std::string& key) const;
  TellovantDictionary allPublicProperties() const;
  // The properties the library and its sibling products keep for themselves.
  bool hasInternalPublicPropertyForKey(const std::string& key) const;
  std::optional<std::string> publicInternalPropertyForKey(const std::string& key) const;
  // Whether the user is an app rather than a person.
  bool isApp() const;

  const Shared& shared() const { return *shared_; }

 private:
  const std::shared_ptr<const Shared> shared_;
  mutable std::once_flag authIdentitiesRead_;
  mutable TellovantDictionary authIdentities_;
};

class TellovantPrivateUser : public TellovantPublicUser {
 public:
  using TellovantPublicUser::TellovantPublicUser;

  // The private property under `key`, absent when there is none.
  std::optional<std::string> privatePropertyForKey(const std::string& key) const;
  bool hasPrivatePropertyForKey(const std::string& key) const;
  TellovantDictionary allPrivateProperties() const;
  bool hasInternalPrivatePropertyForKey(const std::string& key) const;
  std::optional<std::string> privateInternalPropertyForKey(const std::string& key) const;
};

// The user who already owns an identity the current user tried to add.
class TellovantConflictUser final : public TellovantPrivateUser {
 public:
  using TellovantPrivateUser::TellovantPrivateUser;
};

class TellovantSuggestedFriend final : public TellovantPublicUser {
 public:
  using TellovantPublicUser::TellovantPublicUser;

  // How many friends the current user and this one have in common.
  int32_t mutualFriendsCount() const;
};

// Access for products built on this library to the properties a user keeps for the library.
class TellovantPublicUserAccessHelper {
 public:
  TellovantPublicUserAccessHelper() = delete;
  static bool isApp(const TellovantPublicUser& user);
  static TellovantDictionary allInternalPublicProperties(const TellovantPublicUser& user);
};

class TellovantPrivateUserAccessHelper {
 public:
  TellovantPrivateUserAccessHelper() = delete;
  static TellovantDictionary allInternalPrivateProperties(const TellovantPrivateUser& user);
};

}  // namespace tellovant

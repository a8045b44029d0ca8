// The public profile of a user: id, display name, avatar URL, login identities (provider id to the
// user's id there) and public properties, plus fields the library keeps for itself (internal public
// properties, the is-app flag) that only PublicUserAccessHelper reaches. Users come from builders and
// the wire conversion, which always fill the maps; an unset map reads as empty. Not synchronised: build
// a user on one thread, then share it read-only.
//
// Equality is by exact class and fields (a subclass object never equals a plain PublicUser); the hash
// is Java-style, in 32-bit arithmetic.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace tellovant::sdk::usermanagement {

// Maps of users and their updates: text to text.
using PropertyMap = std::unordered_map<std::string, std::string>;

class PublicUserAccessHelper;

class PublicUser {
 public:
  class Builder;

  virtual ~PublicUser() = default;

  const std::optional<std::string>& getId() const { return userId_; }
  const std::optional<std::string>& getDisplayName() const { return displayName_; }
  const std::optional<std::string>& getAvatarUrl() const { return avatarUrl_; }
  // Provider id to the user's id at that provider.
  const PropertyMap& getAuthIdentities() const { return identities_; }
  // Deprecated: the same map as getAuthIdentities.
  const PropertyMap& getIdentities() const { return identities_; }

  bool hasPublicProperty(const std::string& key) const { return publicProperties_.contains(key); }
  // The value under `key`, absent when the key is not there.
  std::optional<std::string> getPublicProperty(const std::string& key) const;
  const PropertyMap& getAllPublicProperties() const { return publicProperties_; }

  // Same exact class and equal fields (id, is-app, display name, avatar URL, the three maps).
  virtual bool equals(const PublicUser& other) const;
  virtual uint32_t hashCode() const;
  friend bool operator==(const PublicUser& a, const PublicUser& b) { return a.equals(b); }

 protected:
  // Every field absent and is-app false.
  PublicUser() = default;
  PublicUser(const PublicUser&) = default;
  PublicUser& operator=(const PublicUser&) = default;

  // Copies every field of this user into `target`; the maps are copied, not shared.
  void copyToPublicUser(PublicUser& target) const;

  // Java-style hashes of the parts, for subclasses.
  static uint32_t hashOf(const std::optional<std::string>& text);
  static uint32_t hashOf(const PropertyMap& map);

  // Written by the builders of this class and its subclasses.
  std::optional<std::string> userId_;
  std::optional<std::string> displayName_;
  std::optional<std::string> avatarUrl_;
  PropertyMap identities_;
  PropertyMap publicProperties_;
  PropertyMap internalPublicProperties_;
  bool isApp_ = false;

 private:
  friend class PublicUserAccessHelper;
};

// Builds public users from a user id. Each setter returns the builder; `build` returns a new user with
// its own copies of the maps, so later builder calls do not reach users already built, and one builder
// may build several users. No value is checked.
class PublicUser::Builder {
 public:
  explicit Builder(std::optional<std::string> userId);

  Builder& setAvatarUrl(std::optional<std::string> avatarUrl);
  Builder& setDisplayName(std::optional<std::string> displayName);
  Builder& setIdentities(PropertyMap identities);
  Builder& setPublicProperties(PropertyMap publicProperties);
  std::shared_ptr<PublicUser> build() const;

 private:
  PublicUser user_;
};

}  // namespace tellovant::sdk::usermanagement

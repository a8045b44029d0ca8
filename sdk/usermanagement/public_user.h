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
#include <utility>

namespace tellovant::sdk::usermanagement {

// Maps of users and their updates: text to text.
using PropertyMap = std::unordered_map<std::string, std::string>;

// The value under `key` in `properties`, absent when the key is not there.
std::optional<std::string> propertyOf(const PropertyMap& properties, const std::string& key);

class PublicUserAccessHelper;

class PublicUser {
 public:
  template <class Derived, class User>
  class BuilderBase;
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
  std::optional<std::string> getPublicProperty(const std::string& key) const {
    return propertyOf(publicProperties_, key);
  }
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

// What every user builder shares: a working user of type `User` holding the id given at construction,
// and the setters of the public fields, each returning the builder (`Derived`) itself. The builders'
// `build` returns a new user with its own copies of the maps, so later builder calls do not reach users
// already built, and one builder may build several users. No value is checked.
template <class Derived, class User>
class PublicUser::BuilderBase {
 public:
  Derived& setAvatarUrl(std::optional<std::string> avatarUrl) {
    user_.avatarUrl_ = std::move(avatarUrl);
    return self();
  }
  Derived& setDisplayName(std::optional<std::string> displayName) {
    user_.displayName_ = std::move(displayName);
    return self();
  }
  Derived& setIdentities(PropertyMap identities) {
    user_.identities_ = std::move(identities);
    return self();
  }
  Derived& setPublicProperties(PropertyMap publicProperties) {
    user_.publicProperties_ = std::move(publicProperties);
    return self();
  }

 protected:
  explicit BuilderBase(std::optional<std::string> userId) { user_.userId_ = std::move(userId); }

  Derived& self() { return static_cast<Derived&>(*this); }

  User user_;
};

// Builds public users from a user id.
class PublicUser::Builder : public BuilderBase<Builder, PublicUser> {
 public:
  explicit Builder(std::optional<std::string> userId) : BuilderBase(std::move(userId)) {}

  std::shared_ptr<PublicUser> build() const;
};

}  // namespace tellovant::sdk::usermanagement

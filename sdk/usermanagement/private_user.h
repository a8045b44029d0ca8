// The profile the device's user owns: a PublicUser with private properties, the password the server
// issued (SDK-internal, never printed or handed to the host) and internal private properties kept for
// the library's own use, read through PrivateUserAccessHelper. Not synchronised: build on one thread,
// then share read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::usermanagement {

class ConflictUserAccessHelper;
class PrivateUserAccessHelper;

class PrivateUser : public PublicUser {
 public:
  class Builder;

  bool hasPrivateProperty(const std::string& key) const { return privateProperties_.contains(key); }
  // The value under `key`, absent when the key is not there.
  std::optional<std::string> getPrivateProperty(const std::string& key) const {
    return propertyOf(privateProperties_, key);
  }
  const PropertyMap& getAllPrivateProperties() const { return privateProperties_; }

  // PublicUser equality, plus equal private properties and password.
  bool equals(const PublicUser& other) const override;
  // 31 * hash(private properties) + hash(password); the public fields do not enter it.
  uint32_t hashCode() const override;

 protected:
  PrivateUser() = default;
  PrivateUser(const PrivateUser&) = default;
  PrivateUser& operator=(const PrivateUser&) = default;

  // Copies every field of this user, public ones included, into `target`; the maps are copied.
  void copyToPrivateUser(PrivateUser& target) const;

  PropertyMap privateProperties_;
  std::optional<std::string> password_;
  PropertyMap internalPrivateProperties_;

 private:
  friend class ConflictUserAccessHelper;
  friend class PrivateUserAccessHelper;
  friend class PublicUser::BuilderBase<Builder, PrivateUser>;

  // SDK-internal: read through PrivateUserAccessHelper.
  const std::optional<std::string>& getPassword() const { return password_; }
};

// Builds private users from a user id; the same contract as PublicUser::Builder.
class PrivateUser::Builder : public PublicUser::BuilderBase<Builder, PrivateUser> {
 public:
  explicit Builder(std::optional<std::string> userId) : BuilderBase(std::move(userId)) {}

  Builder& setPrivateProperties(PropertyMap privateProperties);
  // Secret: the builder never shows it.
  Builder& setPassword(std::optional<std::string> password);
  std::shared_ptr<PrivateUser> build() const;
};

}  // namespace tellovant::sdk::usermanagement

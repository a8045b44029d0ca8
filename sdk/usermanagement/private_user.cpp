/*
 * Extends the public user's comparison and copying to the private fields, and builds users by
 * copying the builder's working user.
 */
#include "sdk/usermanagement/private_user.h"

#include <utility>

namespace tellovant::sdk::usermanagement {

bool PrivateUser::equals(const PublicUser& other) const {
  if (!PublicUser::equals(other)) return false;  // exact class checked there
  const auto& that = static_cast<const PrivateUser&>(other);
  // Internal private properties are left out, so users differing only there are equal.
  return privateProperties_ == that.privateProperties_ && password_ == that.password_;
}

// Uses only fields that equals compares, so equal users hash alike. Hashes 2 and 5 give 31 * 2 + 5
// = 67; unsigned overflow wraps.
uint32_t PrivateUser::hashCode() const { return 31u * hashOf(privateProperties_) + hashOf(password_); }

// A new field must be added here, or build and the ConflictUser conversion drop it.
void PrivateUser::copyToPrivateUser(PrivateUser& target) const {
  copyToPublicUser(target);
  target.privateProperties_ = privateProperties_;
  target.internalPrivateProperties_ = internalPrivateProperties_;
  target.password_ = password_;
}

PrivateUser::Builder& PrivateUser::Builder::setPrivateProperties(PropertyMap privateProperties) {
  user_.privateProperties_ = std::move(privateProperties);
  return *this;
}

PrivateUser::Builder& PrivateUser::Builder::setPassword(std::optional<std::string> password) {
  user_.password_ = std::move(password);
  return *this;
}

std::shared_ptr<PrivateUser> PrivateUser::Builder::build() const {
  // Each build makes a separate object, so later setter calls leave users already built unchanged.
  std::shared_ptr<PrivateUser> built(new PrivateUser());
  user_.copyToPrivateUser(*built);
  return built;
}

}  // namespace tellovant::sdk::usermanagement

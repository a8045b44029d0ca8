/*
 * Compares, hashes and copies the public part of a user, and builds a user by copying a builder's
 * working one into a new object. Equality, hash and copy all go through the same seven fields, so
 * a field added to the class has to be added to each of them.
 */
#include "sdk/usermanagement/public_user.h"

#include <typeinfo>
#include <utility>

#include "sdk/internal/core/util/unicode.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::Unicode;

std::optional<std::string> propertyOf(const PropertyMap& properties, const std::string& key) {
  const auto found = properties.find(key);
  if (found == properties.end()) return std::nullopt;
  return found->second;
}

bool PublicUser::equals(const PublicUser& other) const {
  if (this == &other) return true;
  // Compares the runtime classes; without this a subclass object would equal a plain user whenever
  // the public fields agree.
  if (typeid(*this) != typeid(other)) return false;
  return userId_ == other.userId_ && isApp_ == other.isApp_ && displayName_ == other.displayName_ &&
         avatarUrl_ == other.avatarUrl_ && identities_ == other.identities_ &&
         publicProperties_ == other.publicProperties_ && internalPublicProperties_ == other.internalPublicProperties_;
}

uint32_t PublicUser::hashCode() const {
  uint32_t h = hashOf(userId_);
  h = 31u * h + hashOf(displayName_);
  h = 31u * h + hashOf(avatarUrl_);
  h = 31u * h + hashOf(identities_);
  h = 31u * h + hashOf(publicProperties_);
  h = 31u * h + hashOf(internalPublicProperties_);
  h = 31u * h + (isApp_ ? 1u : 0u);
  return h;
}

void PublicUser::copyToPublicUser(PublicUser& target) const {
  target.userId_ = userId_;
  target.displayName_ = displayName_;
  target.avatarUrl_ = avatarUrl_;
  target.identities_ = identities_;
  target.publicProperties_ = publicProperties_;
  target.internalPublicProperties_ = internalPublicProperties_;
  target.isApp_ = isApp_;
}

uint32_t PublicUser::hashOf(const std::optional<std::string>& text) {
  // Absent text gives 0, as empty text does in Java's scheme, so only equals tells the two apart.
  return text ? Unicode::hashCode(*text) : 0u;
}

uint32_t PublicUser::hashOf(const PropertyMap& map) {
  uint32_t h = 0;  // a sum, so independent of iteration order
  // The entry "a" to "b" adds 97 ^ 98 = 3; an entry whose key equals its value adds 0.
  for (const auto& [key, value] : map) h += Unicode::hashCode(key) ^ Unicode::hashCode(value);
  return h;
}

std::shared_ptr<PublicUser> PublicUser::Builder::build() const {
  // Uses new because std::make_shared cannot reach the protected constructor.
  std::shared_ptr<PublicUser> built(new PublicUser());
  user_.copyToPublicUser(*built);
  return built;
}

}  // namespace tellovant::sdk::usermanagement

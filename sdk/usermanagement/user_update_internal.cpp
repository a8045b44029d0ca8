/*
 * Collects the parts of a user update: each method replaces one stored value and returns the same
 * object for chaining.
 */
#include "sdk/usermanagement/user_update_internal.h"

#include <utility>

namespace tellovant::sdk::usermanagement {

// An absent value is stored too, so it clears a name set earlier.
UserUpdateInternal& UserUpdateInternal::withDisplayName(std::optional<std::string> displayName) {
  displayName_ = std::move(displayName);
  return *this;
}

UserUpdateInternal& UserUpdateInternal::withAvatarUrl(std::optional<std::string> avatarUrl) {
  avatarUrl_ = std::move(avatarUrl);
  return *this;
}

UserUpdateInternal& UserUpdateInternal::withMediaContent(
    std::shared_ptr<internal::mediaupload::MediaContent> mediaContent) {
  // The content is shared with the caller, not copied.
  mediaContent_ = std::move(mediaContent);
  return *this;
}

// Replaces the whole map without merging: setting {a} and then {b} leaves only {b}.
UserUpdateInternal& UserUpdateInternal::withPublicProperties(const PropertyMap& properties) {
  publicProperties_ = properties;
  return *this;
}

UserUpdateInternal& UserUpdateInternal::withPublicInternalProperties(const PropertyMap& properties) {
  publicInternalProperties_ = properties;
  return *this;
}

UserUpdateInternal& UserUpdateInternal::withPrivateProperties(const PropertyMap& properties) {
  privateProperties_ = properties;
  return *this;
}

// Kept apart from the private properties, so setting one leaves the other untouched.
UserUpdateInternal& UserUpdateInternal::withPrivateInternalProperties(const PropertyMap& properties) {
  privateInternalProperties_ = properties;
  return *this;
}

}  // namespace tellovant::sdk::usermanagement

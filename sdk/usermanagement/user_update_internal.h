// One change of the current user: new display name and avatar URL (absent ones are not sent), an avatar
// image to upload first, and property maps to set (public, private, and the library's own internal
// ones). Built fluently; every `with` returns this same record. Not synchronised: build on one thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::usermanagement {

class UserUpdateInternal {
 public:
  // No names, no media, four empty maps.
  UserUpdateInternal() = default;

  UserUpdateInternal& withDisplayName(std::optional<std::string> displayName);
  UserUpdateInternal& withAvatarUrl(std::optional<std::string> avatarUrl);
  // The image whose uploaded URL becomes the avatar URL; it is never sent itself.
  UserUpdateInternal& withMediaContent(std::shared_ptr<internal::mediaupload::MediaContent> mediaContent);
  // Each replaces the held map by a copy of `properties`.
  UserUpdateInternal& withPublicProperties(const PropertyMap& properties);
  UserUpdateInternal& withPublicInternalProperties(const PropertyMap& properties);
  UserUpdateInternal& withPrivateProperties(const PropertyMap& properties);
  UserUpdateInternal& withPrivateInternalProperties(const PropertyMap& properties);

  const std::optional<std::string>& getDisplayName() const { return displayName_; }
  const std::optional<std::string>& getAvatarUrl() const { return avatarUrl_; }
  const std::shared_ptr<internal::mediaupload::MediaContent>& getMediaContent() const { return mediaContent_; }
  // The held maps themselves.
  const PropertyMap& getPublicProperties() const { return publicProperties_; }
  const PropertyMap& getPrivateProperties() const { return privateProperties_; }
  const PropertyMap& getPublicInternalProperties() const { return publicInternalProperties_; }
  const PropertyMap& getPrivateInternalProperties() const { return privateInternalProperties_; }

 private:
  std::optional<std::string> displayName_;
  std::optional<std::string> avatarUrl_;
  std::shared_ptr<internal::mediaupload::MediaContent> mediaContent_;
  PropertyMap publicProperties_;
  PropertyMap privateProperties_;
  PropertyMap publicInternalProperties_;
  PropertyMap privateInternalProperties_;
};

}  // namespace tellovant::sdk::usermanagement

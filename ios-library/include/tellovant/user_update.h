// The host's description of changes to the current user (TellovantUser::updateDetails): a new display
// name, a new avatar as URL or image (the one set last wins), and property values to set or remove. A
// removal is sent as an empty value. A plain value; not synchronised.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <tellovant/image.h>
#include <tellovant/types.h>

namespace tellovant {

class TellovantUserUpdate {
 public:
  // No changes: no names, no avatar, four empty dictionaries.
  TellovantUserUpdate() = default;

  const std::optional<std::string>& displayName() const { return displayName_; }
  void setDisplayName(std::optional<std::string> displayName) { displayName_ = std::move(displayName); }

  const std::optional<std::string>& avatarUrl() const { return avatarUrl_; }
  // Stores the URL; a present one also drops the avatar image.
  void setAvatarUrl(std::optional<std::string> avatarUrl);
  const std::shared_ptr<const Image>& avatar() const { return avatar_; }
  // Stores the image, uploaded before the user changes; a present one also drops the avatar URL.
  void setAvatar(std::shared_ptr<const Image> avatar);

  const TellovantDictionary& publicProperties() const { return publicProperties_; }
  const TellovantDictionary& privateProperties() const { return privateProperties_; }
  const TellovantDictionary& internalPublicProperties() const { return internalPublicProperties_; }
  const TellovantDictionary& internalPrivateProperties() const { return internalPrivateProperties_; }

  void setPublicPropertyValue(std::string value, const std::string& key) { publicProperties_[key] = std::move(value); }
  void setPrivatePropertyValue(std::string value, const std::string& key) {
    privateProperties_[key] = std::move(value);
  }
  void setInternalPublicPropertyValue(std::string value, const std::string& key) {
    internalPublicProperties_[key] = std::move(value);
  }
  void setInternalPrivatePropertyValue(std::string value, const std::string& key) {
    internalPrivateProperties_[key] = std::move(value);
  }
  // Each stores "" under the key: the server removes a property whose new value is empty.
  void removePublicPropertyForKey(const std::string& key) { publicProperties_[key] = ""; }
  void removePrivatePropertyForKey(const std::string& key) { privateProperties_[key] = ""; }
  void removeInternalPublicPropertyForKey(const std::string& key) { internalPublicProperties_[key] = ""; }
  void removeInternalPrivatePropertyForKey(const std::string& key) { internalPrivateProperties_[key] = ""; }

 private:
  std::optional<std::string> displayName_;
  std::optional<std::string> avatarUrl_;
  std::shared_ptr<const Image> avatar_;
  TellovantDictionary publicProperties_;
  TellovantDictionary privateProperties_;
  TellovantDictionary internalPublicProperties_;
  TellovantDictionary internalPrivateProperties_;
};

}  // namespace tellovant

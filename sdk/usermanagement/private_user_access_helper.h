// The core's access to the fields of the device user that the host app must not see: besides those of
// PublicUserAccessHelper, the internal private properties and the password. A view over a user the
// caller keeps alive; the maps it returns are the user's own.
#pragma once

#include <optional>
#include <string>

#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/public_user_access_helper.h"

namespace tellovant::sdk::usermanagement {

class PrivateUserAccessHelper : public PublicUserAccessHelper {
 public:
  explicit PrivateUserAccessHelper(PrivateUser& user) : PublicUserAccessHelper(user), privateUser_(user) {}

  bool hasInternalPrivateProperty(const std::string& key) const {
    return privateUser_.internalPrivateProperties_.contains(key);
  }
  // The value under `key`, absent when the key is not there.
  std::optional<std::string> getInternalPrivateProperty(const std::string& key) const {
    return propertyOf(privateUser_.internalPrivateProperties_, key);
  }
  // The stored map itself.
  PropertyMap& getAllInternalPrivateProperties() const { return privateUser_.internalPrivateProperties_; }
  // Secret: for authentication only; never log or show it.
  const std::optional<std::string>& getPassword() const { return privateUser_.getPassword(); }

  // Stores a copy of `properties`; absent gives an empty map.
  static void setInternalPrivateProperties(PrivateUser& user, const std::optional<PropertyMap>& properties);

 private:
  PrivateUser& privateUser_;
};

}  // namespace tellovant::sdk::usermanagement

// The core's access to the fields of a user that the host app must not see: the internal public
// properties and the is-app flag. A view over a user the caller keeps alive; the maps it returns are the
// user's own, so change them only before the user is shared.
#pragma once

#include <optional>
#include <string>

#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::usermanagement {

class PublicUserAccessHelper {
 public:
  explicit PublicUserAccessHelper(PublicUser& user) : user_(user) {}

  bool hasInternalPublicProperty(const std::string& key) const {
    return user_.internalPublicProperties_.contains(key);
  }
  // The value under `key`, absent when the key is not there.
  std::optional<std::string> getInternalPublicProperty(const std::string& key) const {
    return propertyOf(user_.internalPublicProperties_, key);
  }
  // The stored map itself.
  PropertyMap& getAllInternalPublicProperties() const { return user_.internalPublicProperties_; }
  bool isApp() const { return user_.isApp_; }

  static void setIsApp(PublicUser& user, bool isApp) { user.isApp_ = isApp; }
  // Stores a copy of `properties`; absent gives an empty map.
  static void setInternalPublicProperties(PublicUser& user, const std::optional<PropertyMap>& properties);

 private:
  PublicUser& user_;
};

}  // namespace tellovant::sdk::usermanagement

#include "sdk/usermanagement/private_user_access_helper.h"

namespace tellovant::sdk::usermanagement {

bool PrivateUserAccessHelper::hasInternalPrivateProperty(const std::string& key) const {
  return privateUser_.internalPrivateProperties_.contains(key);
}

std::optional<std::string> PrivateUserAccessHelper::getInternalPrivateProperty(const std::string& key) const {
  const auto found = privateUser_.internalPrivateProperties_.find(key);
  if (found == privateUser_.internalPrivateProperties_.end()) return std::nullopt;
  return found->second;
}

void PrivateUserAccessHelper::setInternalPrivateProperties(PrivateUser& user,
                                                           const std::optional<PropertyMap>& properties) {
  user.internalPrivateProperties_ = properties.value_or(PropertyMap());
}

}  // namespace tellovant::sdk::usermanagement

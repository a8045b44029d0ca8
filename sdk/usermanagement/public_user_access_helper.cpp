#include "sdk/usermanagement/public_user_access_helper.h"

namespace tellovant::sdk::usermanagement {

bool PublicUserAccessHelper::hasInternalPublicProperty(const std::string& key) const {
  return user_.internalPublicProperties_.contains(key);
}

std::optional<std::string> PublicUserAccessHelper::getInternalPublicProperty(const std::string& key) const {
  const auto found = user_.internalPublicProperties_.find(key);
  if (found == user_.internalPublicProperties_.end()) return std::nullopt;
  return found->second;
}

void PublicUserAccessHelper::setInternalPublicProperties(PublicUser& user,
                                                         const std::optional<PropertyMap>& properties) {
  user.internalPublicProperties_ = properties.value_or(PropertyMap());
}

}  // namespace tellovant::sdk::usermanagement

/*
 * Writes a user's internal private properties from outside the class, relying on the friendship
 * PrivateUser grants.
 */
#include "sdk/usermanagement/private_user_access_helper.h"

#include "sdk/internal/core/util/collection_utils.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::CollectionUtils;

void PrivateUserAccessHelper::setInternalPrivateProperties(PrivateUser& user,
                                                           const std::optional<PropertyMap>& properties) {
  // Replaces the earlier map whole instead of merging, so keys missing from the new properties are
  // gone.
  user.internalPrivateProperties_ = CollectionUtils::safetyMapCopy(properties);
}

}  // namespace tellovant::sdk::usermanagement

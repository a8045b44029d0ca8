/*
 * Replaces a user's internal public properties with a copy of the given map, so later changes to
 * the caller's map do not reach the user.
 */
#include "sdk/usermanagement/public_user_access_helper.h"

#include "sdk/internal/core/util/collection_utils.h"

namespace tellovant::sdk::usermanagement {

using internal::core::util::CollectionUtils;

void PublicUserAccessHelper::setInternalPublicProperties(PublicUser& user,
                                                         const std::optional<PropertyMap>& properties) {
  user.internalPublicProperties_ = CollectionUtils::safetyMapCopy(properties);
}

}  // namespace tellovant::sdk::usermanagement

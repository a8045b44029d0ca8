/*
 * Creates an empty ConflictUser and has the source user copy its fields into it.
 */
#include "sdk/usermanagement/conflict_user_access_helper.h"

namespace tellovant::sdk::usermanagement {

std::shared_ptr<ConflictUser> ConflictUserAccessHelper::privateUserToConflictUser(const PrivateUser& user) {
  // Uses new because the constructor is protected and open to this friend, not to
  // std::make_shared.
  std::shared_ptr<ConflictUser> conflict(new ConflictUser());
  user.copyToPrivateUser(*conflict);
  return conflict;
}

}  // namespace tellovant::sdk::usermanagement

// The core's way to make a ConflictUser out of the private user the server returned for a taken
// identity. Stateless.
#pragma once

#include <memory>

#include "sdk/usermanagement/conflict_user.h"

namespace tellovant::sdk::usermanagement {

class ConflictUserAccessHelper {
 public:
  ConflictUserAccessHelper() = delete;

  // A new ConflictUser holding a copy of every field of `user`.
  static std::shared_ptr<ConflictUser> privateUserToConflictUser(const PrivateUser& user);
};

}  // namespace tellovant::sdk::usermanagement

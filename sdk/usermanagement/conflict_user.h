// The user that already owns an identity the current user tried to add. A PrivateUser of its own
// class, made only by ConflictUserAccessHelper; it never equals a plain PrivateUser.
#pragma once

#include "sdk/usermanagement/private_user.h"

namespace tellovant::sdk::usermanagement {

class ConflictUserAccessHelper;

class ConflictUser : public PrivateUser {
 protected:
  ConflictUser() = default;

 private:
  friend class ConflictUserAccessHelper;
};

}  // namespace tellovant::sdk::usermanagement

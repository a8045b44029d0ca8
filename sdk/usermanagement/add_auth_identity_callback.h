// How adding an auth identity to the current user reports: exactly one call of one of the three
// methods, on the main thread.
#pragma once

#include <memory>

#include "sdk/tellovant_exception.h"
#include "sdk/usermanagement/conflict_user.h"

namespace tellovant::sdk::usermanagement {

class AddAuthIdentityCallback {
 public:
  virtual ~AddAuthIdentityCallback() = default;

  // The identity was added.
  virtual void onComplete() = 0;
  // Adding failed with `error`.
  virtual void onFailure(TellovantExceptionPtr error) = 0;
  // Another user, `conflictUser`, already owns the identity.
  virtual void onConflict(std::shared_ptr<ConflictUser> conflictUser) = 0;
};

}  // namespace tellovant::sdk::usermanagement

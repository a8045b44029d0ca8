/*
 * Guards a single shared pointer with a mutex for reading and replacing.
 */
#include "sdk/usermanagement/user_management_user_repo.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

std::shared_ptr<PrivateUser> UserManagementUserRepo::getPrivateUser() const {
  std::lock_guard guard(lock_);
  // Returns a copy of the pointer, so a caller's user stays alive after being replaced here.
  return privateUser_;
}

void UserManagementUserRepo::setPrivateUser(std::shared_ptr<PrivateUser> privateUser) {
  internal::core::util::Check::Argument::is(privateUser != nullptr, "Missing required parameter: privateUser");
  std::lock_guard guard(lock_);
  privateUser_ = std::move(privateUser);
}

}  // namespace tellovant::sdk::usermanagement

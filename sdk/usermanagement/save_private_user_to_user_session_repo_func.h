// The step that makes a private user the server returned the current user (UserManagementUserRepo).
// Make it with InjectorClass::create, which injects the repository of the USER scope current then;
// runs on its caller's thread.
#pragma once

#include <memory>

#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::usermanagement {

class SavePrivateUserToUserSessionRepoFunc : public internal::functional::VoidFunc1<std::shared_ptr<PrivateUser>> {
 public:
  SavePrivateUserToUserSessionRepoFunc() = default;

  // A null user raises IllegalArgumentException "Can not call SavePrivateUserToUserSessionRepoFunc with
  // null privateUser".
  void callVoid(std::shared_ptr<PrivateUser> privateUser) override;

  static auto injection() {
    return internal::core::component::describe<SavePrivateUserToUserSessionRepoFunc>().inject(
        &SavePrivateUserToUserSessionRepoFunc::userManagementUserRepo_);
  }

 private:
  std::shared_ptr<UserManagementUserRepo> userManagementUserRepo_;  // injected
};

}  // namespace tellovant::sdk::usermanagement

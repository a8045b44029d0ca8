// Adds a user to the current user's friends; the server's number reaches the callback. Make it with
// InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::sdk::socialgraph {

class AddFriendUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  AddFriendUseCase() = default;

  // Raises IllegalArgumentException at once, before anything is sent: "Can not execute AddFriendUseCase
  // with null callback"; "You can not add yourself to your friend list." for the current user's own id;
  // then the user id rules of SocialGraphCommonFunctions::validateUserId.
  void execute(std::optional<std::string> userId, std::shared_ptr<Callback<int32_t>> callback);

  static auto injection() {
    return internal::core::component::describe<AddFriendUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>()
        .inject(&AddFriendUseCase::userManagementUserRepo_);
  }

 private:
  std::shared_ptr<usermanagement::UserManagementUserRepo> userManagementUserRepo_;  // injected
};

}  // namespace tellovant::sdk::socialgraph

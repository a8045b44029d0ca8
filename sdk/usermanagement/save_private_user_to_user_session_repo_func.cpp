/*
 * Ends a stream of user requests by handing the returned user to the injected user repository.
 */
#include "sdk/usermanagement/save_private_user_to_user_session_repo_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

void SavePrivateUserToUserSessionRepoFunc::callVoid(std::shared_ptr<PrivateUser> privateUser) {
  // Refused before the repository is touched, so a null answer leaves the current user in place.
  internal::core::util::Check::Argument::is(privateUser != nullptr,
                                            "Can not call SavePrivateUserToUserSessionRepoFunc with null privateUser");
  internal::core::component::requireInjected(userManagementUserRepo_, "userManagementUserRepo")
      .setPrivateUser(std::move(privateUser));
}

}  // namespace tellovant::sdk::usermanagement

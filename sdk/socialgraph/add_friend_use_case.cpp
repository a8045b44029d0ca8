/*
 * Checks the arguments against each other and against the current user on the caller's thread,
 * then passes the add request and the callback to AsyncUseCase.
 */
#include "sdk/socialgraph/add_friend_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/component/require_injected.h"
#include "sdk/socialgraph/social_graph_common_functions.h"

namespace tellovant::sdk::socialgraph {

void AddFriendUseCase::execute(std::optional<std::string> userId, std::shared_ptr<Callback<int32_t>> callback) {
  internal::core::util::Check::Argument::is(callback != nullptr, "Can not execute AddFriendUseCase with null callback");
  const auto currentUser =
      internal::core::component::requireInjected(userManagementUserRepo_, "userManagementUserRepo").getPrivateUser();
  // With no current user or a null id there is nothing to compare; a null id goes on to
  // validateUserId below.
  internal::core::util::Check::Argument::is(!currentUser || !userId || currentUser->getId() != userId,
                                            "You can not add yourself to your friend list.");
  SocialGraphCommonFunctions::validateUserId(userId);
  // The id is moved only here, after the last check that reads it.
  AsyncUseCase::execute(communication()->addFriend(std::move(userId)), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

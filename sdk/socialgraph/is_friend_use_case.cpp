/*
 * Validates the callback and the user id, then passes the friendship query to AsyncUseCase.
 */
#include "sdk/socialgraph/is_friend_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"
#include "sdk/socialgraph/social_graph_common_functions.h"

namespace tellovant::sdk::socialgraph {

void IsFriendUseCase::execute(std::optional<std::string> userId, std::shared_ptr<Callback<bool>> callback) {
  internal::core::util::Check::Argument::is(callback != nullptr, "Can not execute IsFriendUseCase with null callback");
  // Must run before the id is moved into the request below; the callback check comes first when
  // both are wrong.
  SocialGraphCommonFunctions::validateUserId(userId);
  AsyncUseCase::execute(communication()->isFriend(std::move(userId)), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

/*
 * Requests one page of suggestions and leaves its delivery to AsyncUseCase.
 */
#include "sdk/socialgraph/get_suggested_friends_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::socialgraph {

void GetSuggestedFriendsUseCase::execute(int32_t offset, int32_t limit, std::shared_ptr<Callback<Result>> callback) {
  internal::core::util::Check::Argument::is(callback != nullptr, "Can not execute GetSuggestedFriendsUseCase with null callback");
  // The base class is named because this class's own execute hides the inherited one.
  AsyncUseCase::execute(communication()->getSuggestedFriends(offset, limit), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

/*
 * Refuses a null callback, then passes the server's count request to AsyncUseCase with it.
 */
#include "sdk/socialgraph/get_friends_count_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::socialgraph {

void GetFriendsCountUseCase::execute(std::shared_ptr<Callback<int32_t>> callback) {
  // Checked first, so a refused call never builds a request.
  internal::core::util::Check::Argument::is(callback != nullptr, "Can not execute GetFriendsCountUseCase with null callback");
  AsyncUseCase::execute(communication()->getFriendsCount(), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

/*
 * Requests the friends' references in one call without paging, and leaves delivery to
 * AsyncUseCase.
 */
#include "sdk/socialgraph/get_friends_references_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::socialgraph {

void GetFriendsReferencesUseCase::execute(std::shared_ptr<Callback<Result>> callback) {
  // A null callback ends the call before communication() is used.
  internal::core::util::Check::Argument::is(callback != nullptr, "Can not execute GetFriendsReferencesUseCase with null callback");
  AsyncUseCase::execute(communication()->getFriendsReferences(), std::move(callback));
}

}  // namespace tellovant::sdk::socialgraph

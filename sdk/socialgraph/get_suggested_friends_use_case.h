// One page of the users the server suggests as friends of the current user, each with the number of
// friends they share, in the server's order; offset and limit go to the server unchecked. Make it with
// InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/socialgraph/suggested_friend.h"

namespace tellovant::sdk::socialgraph {

class GetSuggestedFriendsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  GetSuggestedFriendsUseCase() = default;

  using Result = std::vector<std::shared_ptr<SuggestedFriend>>;

  // A null callback raises IllegalArgumentException "Can not execute GetSuggestedFriendsUseCase with
  // null callback" at once.
  void execute(int32_t offset, int32_t limit, std::shared_ptr<Callback<Result>> callback);

  static auto injection() {
    return internal::core::component::describe<GetSuggestedFriendsUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

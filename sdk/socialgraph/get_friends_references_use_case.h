// The current user's friends as references, the friends a post may mention, in the server's order.
// Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/usermanagement/user_reference.h"

namespace tellovant::sdk::socialgraph {

class GetFriendsReferencesUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  GetFriendsReferencesUseCase() = default;

  using Result = std::vector<std::shared_ptr<usermanagement::UserReference>>;

  // A null callback raises IllegalArgumentException "Can not execute GetFriendsReferencesUseCase with
  // null callback" at once.
  void execute(std::shared_ptr<Callback<Result>> callback);

  static auto injection() {
    return internal::core::component::describe<GetFriendsReferencesUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

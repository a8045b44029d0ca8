// One page of the current user's friends, in the server's order; offset and limit go to the
// server unchecked. Make it with InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::socialgraph {

class GetFriendsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  GetFriendsUseCase() = default;

  using Result = std::vector<std::shared_ptr<usermanagement::PublicUser>>;

  // A null callback raises IllegalArgumentException "Can not execute GetFriendsUseCase with null
  // callback" at once.
  void execute(int32_t offset, int32_t limit, std::shared_ptr<Callback<Result>> callback);

  static auto injection() {
    return internal::core::component::describe<GetFriendsUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

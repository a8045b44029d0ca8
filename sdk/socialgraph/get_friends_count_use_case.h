// Counts the current user's friends. Make it with InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::socialgraph {

class GetFriendsCountUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  GetFriendsCountUseCase() = default;

  // A null callback raises IllegalArgumentException "Can not execute GetFriendsCountUseCase with null
  // callback" at once.
  void execute(std::shared_ptr<Callback<int32_t>> callback);

  static auto injection() {
    return internal::core::component::describe<GetFriendsCountUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

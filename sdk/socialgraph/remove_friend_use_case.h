// Removes a user from the current user's friends; the server's number reaches the callback. Make it with InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::socialgraph {

class RemoveFriendUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  RemoveFriendUseCase() = default;

  // Raises IllegalArgumentException at once, before anything is sent: "Can not execute RemoveFriendUseCase
  // with null callback", then the user id rules of SocialGraphCommonFunctions::validateUserId.
  void execute(std::optional<std::string> userId, std::shared_ptr<Callback<int32_t>> callback);

  static auto injection() {
    return internal::core::component::describe<RemoveFriendUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

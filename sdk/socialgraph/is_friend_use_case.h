// Asks whether a user is a friend of the current user. Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::socialgraph {

class IsFriendUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  IsFriendUseCase() = default;

  // Raises IllegalArgumentException at once, before anything is sent: "Can not execute IsFriendUseCase
  // with null callback", then the user id rules of SocialGraphCommonFunctions::validateUserId.
  void execute(std::optional<std::string> userId, std::shared_ptr<Callback<bool>> callback);

  static auto injection() {
    return internal::core::component::describe<IsFriendUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

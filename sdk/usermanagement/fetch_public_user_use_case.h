// Fetches one user's public profile by user id; the id goes to the server unchecked. Make it with
// InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/usermanagement/public_user.h"

namespace tellovant::sdk::usermanagement {

class FetchPublicUserUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  FetchPublicUserUseCase() = default;

  // A null callback raises NullPointerException at once.
  void execute(std::optional<std::string> userId, std::shared_ptr<Callback<std::shared_ptr<PublicUser>>> callback);

  static auto injection() {
    return internal::core::component::describe<FetchPublicUserUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::usermanagement

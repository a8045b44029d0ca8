// Removes the users with the given ids at one identity provider from the current user's friends;
// the server's number reaches the callback. The arguments go to the server unchecked. Make it with
// InjectorClass::create.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::socialgraph {

class RemoveFriendsByAuthIdentityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  RemoveFriendsByAuthIdentityUseCase() = default;

  // A null callback raises NullPointerException at once.
  void execute(std::optional<std::string> providerId, std::optional<std::vector<std::string>> providerUserIds,
               std::shared_ptr<Callback<int32_t>> callback);

  static auto injection() {
    return internal::core::component::describe<RemoveFriendsByAuthIdentityUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

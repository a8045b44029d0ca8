// Adds the users with the given ids at one identity provider to the current user's friends; the
// server's number reaches the callback. Make it with InjectorClass::create.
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

class AddFriendsByAuthIdentityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  AddFriendsByAuthIdentityUseCase() = default;

  // Raises IllegalArgumentException at once, before anything is sent: "Provider id can not be null" for
  // a null or empty provider id, "User ids list can not be null"; a null callback NullPointerException.
  void execute(std::optional<std::string> providerId, std::optional<std::vector<std::string>> providerUserIds,
               std::shared_ptr<Callback<int32_t>> callback);

  static auto injection() {
    return internal::core::component::describe<AddFriendsByAuthIdentityUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

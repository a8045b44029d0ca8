// Replaces the current user's friends list by the users with the given ids at one identity provider,
// unless the list's hash shows it unchanged, and then stores the list's hash on the user
// (FriendsListUpdate). Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::socialgraph {

class SetFriendsByAuthIdentitiesUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  SetFriendsByAuthIdentitiesUseCase() = default;

  // Runs the replacement; success once the hash update was answered. An empty list is sent when it
  // counts as changed. A null or empty provider id fails with 204 "Provider id can not be null" and a
  // null list with 204 "User ids list can not be null", through the callback, changed list or not; a null
  // callback raises NullPointerException at once.
  void execute(std::optional<std::string> providerId, std::optional<std::vector<std::string>> providerUserIds,
               std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<SetFriendsByAuthIdentitiesUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

// Replaces the current user's friends list, unless its hash shows it unchanged, and then stores the
// list's hash on the user (FriendsListUpdate). Make it with InjectorClass::create.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::socialgraph {

class SetFriendsUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  SetFriendsUseCase() = default;

  // Runs the replacement; success once the hash update was answered. An empty list is sent when it
  // counts as changed, and clears the friends. A null list fails with 204 through the callback; a null
  // callback raises NullPointerException at once.
  void execute(std::optional<std::vector<std::string>> userIds, std::shared_ptr<CompletionCallback> callback);

  static auto injection() {
    return internal::core::component::describe<SetFriendsUseCase>()
        .extends<internal::core::usecase::AsyncUseCase>();
  }
};

}  // namespace tellovant::sdk::socialgraph

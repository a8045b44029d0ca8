// Fetches the users the current user has referred, in the server's order. Make it with
// InjectorClass::create; a new one per request.
#pragma once

#include <memory>
#include <vector>

#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"
#include "sdk/invites/referred_user.h"

namespace tellovant::sdk::invites {

class GetReferredUsersUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  using ReferredUsers = std::vector<std::shared_ptr<ReferredUser>>;

  // The list, or the server's or the transport's coded error, reaches the callback (required,
  // IllegalArgumentException) on the main thread.
  void execute(std::shared_ptr<Callback<ReferredUsers>> callback);
};

}  // namespace tellovant::sdk::invites

/*
 * Rejects a null callback before any request is created, then passes the request and the callback
 * on to the base class.
 */
#include "sdk/invites/get_referred_users_use_case.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::invites {

void GetReferredUsersUseCase::execute(std::shared_ptr<Callback<ReferredUsers>> callback) {
  internal::core::util::Check::Argument::is(callback != nullptr,
                                            "Can not execute GetReferredUsersUseCase with null callback");
  // The base must be named because this class's own execute hides it.
  AsyncUseCase::execute(communication()->getReferredUsers(), std::move(callback));
}

}  // namespace tellovant::sdk::invites

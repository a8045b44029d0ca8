/*
 * Composes the removal of an identity as a stream: the communication layer's request, then the
 * step that stores the returned user. AsyncUseCase runs the stream and reports to the callback.
 */
#include "sdk/usermanagement/remove_auth_identity_use_case.h"

#include <utility>

#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/util/check.h"
#include "sdk/usermanagement/save_private_user_to_user_session_repo_func.h"

namespace tellovant::sdk::usermanagement {

void RemoveAuthIdentityUseCase::execute(std::optional<std::string> providerId,
                                        std::shared_ptr<CompletionCallback> callback) {
  // Checked before the stream exists, so this error is thrown to the caller of execute and does
  // not go through the callback.
  internal::core::util::Check::Argument::is(providerId.has_value(),
                                            "Can not execute RemoveAuthIdentityUseCase with null providerId");
  // The storing step is created here, not when the answer arrives, so it keeps the user repository
  // that is current during this call.
  auto chain = communication()
                   ->removeIdentity(std::move(providerId))
                   .map(internal::core::component::InjectorClass::create<SavePrivateUserToUserSessionRepoFunc>());
  AsyncUseCase::execute(chain, std::move(callback));
}

}  // namespace tellovant::sdk::usermanagement

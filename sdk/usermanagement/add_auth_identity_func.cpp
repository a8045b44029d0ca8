/*
 * Forwards an identity to the communication layer's addIdentity and hands back the resulting
 * stream unchanged, so storing the returned user is left to the caller's chain.
 */
#include "sdk/usermanagement/add_auth_identity_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

internal::core::communication::CommunicationLayer::PrivateUserResult AddAuthIdentityFunc::call(
    std::shared_ptr<AuthIdentity> identity) {
  // Checked before the layer is looked up, so a null identity never reaches addIdentity.
  internal::core::util::Check::Argument::is(identity != nullptr, "Can not call AddIdentityFunc with null authIdentity");
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer")
      .addIdentity(std::move(identity));
}

}  // namespace tellovant::sdk::usermanagement

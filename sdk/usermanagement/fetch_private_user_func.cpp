/*
 * Rejects a null identity at the call itself, then hands the identity to the communication layer
 * and returns its result unchanged.
 */
#include "sdk/usermanagement/fetch_private_user_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

internal::core::communication::CommunicationLayer::PrivateUserResult FetchPrivateUserFunc::call(
    std::shared_ptr<AuthIdentity> identity) {
  // Checked before the layer is looked up, so a null identity is reported first.
  internal::core::util::Check::Argument::is(identity != nullptr,
                                            "Can not call FetchPrivateUserFunc with null authIdentity");
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer")
      .getPrivateUser(std::move(identity));
}

}  // namespace tellovant::sdk::usermanagement

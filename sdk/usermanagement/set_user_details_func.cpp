/*
 * Turns a user update into the communication layer's stream, for use as a flatMap step.
 */
#include "sdk/usermanagement/set_user_details_func.h"

#include <utility>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::usermanagement {

internal::core::communication::CommunicationLayer::PrivateUserResult SetUserDetailsFunc::call(
    std::shared_ptr<UserUpdateInternal> update) {
  // Checked first, so a null update is reported as such even when the communication layer was not
  // injected.
  internal::core::util::Check::Argument::is(update != nullptr, "Can not call SetUserDetailsFunc with null userUpdate");
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer")
      .updateUser(std::move(update));
}

}  // namespace tellovant::sdk::usermanagement

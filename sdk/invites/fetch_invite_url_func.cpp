/*
 * Starts the invite link request only when call runs, passing the stored channel id and link
 * parameters to the injected communication layer.
 */
#include "sdk/invites/fetch_invite_url_func.h"

#include "sdk/internal/core/component/require_injected.h"

namespace tellovant::sdk::invites {

internal::functional::reactive::Observable<std::shared_ptr<InviteLinkDescriptor>> FetchInviteUrlFunc::call() {
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer")
      .createInviteUrl(channelId_, linkParams_);
}

}  // namespace tellovant::sdk::invites

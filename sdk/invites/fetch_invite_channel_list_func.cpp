/*
 * Hands the request to the communication layer and returns its stream unchanged; the injection
 * check runs at call(), before subscription.
 */
#include "sdk/invites/fetch_invite_channel_list_func.h"

#include "sdk/internal/core/component/require_injected.h"

namespace tellovant::sdk::invites {

internal::functional::reactive::Observable<std::shared_ptr<InviteChannelsDescriptor>> FetchInviteChannelListFunc::call() {
  return internal::core::component::requireInjected(communicationLayer_, "communicationLayer").getInviteChannels();
}

}  // namespace tellovant::sdk::invites

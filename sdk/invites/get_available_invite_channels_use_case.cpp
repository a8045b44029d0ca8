/*
 * Takes the session's channel list, filters it through the app's plugins and sorts what is left.
 * The filter fills a new vector of shared pointers, so sorting leaves the session's own list in
 * its order.
 */
#include "sdk/invites/get_available_invite_channels_use_case.h"

#include <algorithm>
#include <string>

#include "sdk/internal/core/component/require_injected.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::invites {

using internal::core::component::requireInjected;

GetAvailableInviteChannelsUseCase::Channels GetAvailableInviteChannelsUseCase::execute() {
  const auto descriptor = requireInjected(invitesSessionRepo_, "invitesSessionRepo").getInviteChannelsDescriptor();
  if (!descriptor) {
    throw internal::core::exception::NullPointerException(std::string("The session holds no invite channels"));
  }
  auto available = findAvailableInviteChannels(descriptor->getInviteChannels(),
                                               requireInjected(invitesAppRepo_, "invitesAppRepo"));
  // Sorting after the filter matters: null entries are gone, which the comparator would
  // dereference, and a dropped channel without a name cannot make a display order tie raise.
  std::stable_sort(available.begin(), available.end(), InviteChannel::INVITE_CHANNELS_COMPARATOR_BASED_ON_DISPLAY_ORDER);
  return available;
}

GetAvailableInviteChannelsUseCase::Channels GetAvailableInviteChannelsUseCase::findAvailableInviteChannels(
    const Channels& channels, const InvitesAppRepo& repo) {
  Channels available;
  for (const auto& channel : channels) {
    if (!channel || !channel->isEnabled()) continue;
    // The plugin lookup raises IllegalArgumentException for an absent id, so an enabled channel
    // without one ends the whole listing.
    const auto plugin = repo.getInviteChannelPlugin(channel->getChannelId());
    if (plugin && plugin->isAvailableForDevice(channel)) available.push_back(channel);
  }
  return available;
}

}  // namespace tellovant::sdk::invites

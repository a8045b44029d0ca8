/*
 * Looks a channel up by a linear walk that stops at the first match, so among duplicate ids the
 * earliest wins.
 */
#include "sdk/invites/invite_channels_descriptor.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::invites {

std::shared_ptr<InviteChannel> InviteChannelsDescriptor::getInviteChannel(std::string_view channelId) const {
  for (const auto& channel : inviteChannels_) {
    // Checked entry by entry, so a null or id-less channel raises only when it stands before the
    // match.
    if (!channel || !channel->getChannelId()) {
      throw internal::core::exception::NullPointerException(std::string("A listed channel has no id"));
    }
    if (*channel->getChannelId() == channelId) return channel;
  }
  throw internal::core::exception::IllegalArgumentException("Channel with id '" + std::string(channelId) +
                                                            "' not found");
}

}  // namespace tellovant::sdk::invites

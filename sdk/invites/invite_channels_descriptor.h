// The server's invite channels for the app, in the server's order, with the app's default invite
// content. Built from the server's reply at every initialisation and kept for the session
// (InvitesSessionRepo). Immutable; safe to share.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_content_internal.h"

namespace tellovant::sdk::invites {

class InviteChannelsDescriptor {
 public:
  using Channels = std::vector<std::shared_ptr<InviteChannel>>;

  InviteChannelsDescriptor(std::shared_ptr<const InviteContentInternal> defaultInviteContent, Channels inviteChannels)
      : defaultInviteContent_(std::move(defaultInviteContent)), inviteChannels_(std::move(inviteChannels)) {}

  const std::shared_ptr<const InviteContentInternal>& getDefaultInviteContent() const { return defaultInviteContent_; }
  const Channels& getInviteChannels() const { return inviteChannels_; }
  // The first channel whose id equals `channelId` exactly (case-sensitive). Raises
  // IllegalArgumentException "Channel with id '<id>' not found" when none has it, and
  // NullPointerException for a channel without an id met on the way.
  std::shared_ptr<InviteChannel> getInviteChannel(std::string_view channelId) const;

 private:
  const std::shared_ptr<const InviteContentInternal> defaultInviteContent_;
  const Channels inviteChannels_;
};

}  // namespace tellovant::sdk::invites

// The contract of every sharing surface an invite can go through (mail and message composers, the
// share sheet, a social network's web share page, any app with a URL scheme). Plugins are registered
// per channel id in InvitesAppRepo, with "generic" serving every channel without a plugin of its own.
//
// isAvailableForDevice answers at once on the calling thread (the host's when channels are listed, a
// background thread of the send). openNativelyForPresentation is called once per send on a background
// thread; a plugin that shows user interface moves to the main thread itself. It reports exactly one
// outcome through the callback, from any thread; the send stays open until then (no time-out).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/invites/internal_invite_callback.h"
#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_content_internal.h"

namespace tellovant::sdk::invites {

class SharedInviteChannelPlugin {
 public:
  virtual ~SharedInviteChannelPlugin() = default;

  // Whether the channel can be used on this device now.
  virtual bool isAvailableForDevice(const std::shared_ptr<InviteChannel>& channel) = 0;
  // Presents the invite. `content` holds the subject and text in the current language with the
  // placeholders filled (absent when empty) and the media as URLs (an image URL "-" means no image);
  // `userDisplayName` is the current user's, `inviteUrl` the link the server made for this send.
  virtual void openNativelyForPresentation(const std::shared_ptr<InviteChannel>& channel,
                                           const std::shared_ptr<const InviteContentInternal>& content,
                                           const std::optional<std::string>& userDisplayName,
                                           const std::optional<std::string>& inviteUrl,
                                           std::shared_ptr<InternalInviteCallback> callback) = 0;
};

}  // namespace tellovant::sdk::invites

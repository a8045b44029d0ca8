// Makes the address of a web page through which an invite is shared (a social network's share page).
// Implementations keep no state between calls and may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/invites/invite_channel.h"
#include "sdk/invites/invite_content_internal.h"

namespace tellovant::sdk::invites {

class BrowserShareLinkCreator {
 public:
  virtual ~BrowserShareLinkCreator() = default;

  // The address to open for sharing this invite.
  virtual std::string createShareLink(const std::shared_ptr<InviteChannel>& channel,
                                      const std::shared_ptr<const InviteContentInternal>& content,
                                      const std::optional<std::string>& userDisplayName,
                                      const std::optional<std::string>& inviteUrl) = 0;
};

}  // namespace tellovant::sdk::invites

// The invite link the server made for one invite: its URL and its token. Immutable; safe to share.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tellovant::sdk::invites {

class InviteLinkDescriptor {
 public:
  InviteLinkDescriptor(std::optional<std::string> inviteUrl, std::optional<std::string> inviteToken)
      : inviteUrl_(std::move(inviteUrl)), inviteToken_(std::move(inviteToken)) {}

  const std::optional<std::string>& getInviteUrl() const { return inviteUrl_; }
  const std::optional<std::string>& getInviteToken() const { return inviteToken_; }

 private:
  const std::optional<std::string> inviteUrl_;
  const std::optional<std::string> inviteToken_;
};

}  // namespace tellovant::sdk::invites

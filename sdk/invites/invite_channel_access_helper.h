// The core-only parts of a channel: its launch properties and its own invite content. Static only;
// thread-safe.
#pragma once

#include <memory>

#include "sdk/invites/invite_channel.h"

namespace tellovant::sdk::invites {

class InviteChannelAccessHelper {
 public:
  InviteChannelAccessHelper() = delete;

  // A null channel raises NullPointerException.
  static std::shared_ptr<const InviteProperties> getInviteProperties(const std::shared_ptr<const InviteChannel>& channel);
  static std::shared_ptr<const InviteContentInternal> getInviteContent(
      const std::shared_ptr<const InviteChannel>& channel);
};

}  // namespace tellovant::sdk::invites

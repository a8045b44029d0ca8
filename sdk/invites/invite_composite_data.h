// The working record of one send: the merged content, then the invite URL and token, filled by the
// steps of the send one after another on the send's thread. Starts empty.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/invites/invite_content_internal.h"

namespace tellovant::sdk::invites {

struct InviteCompositeData {
  std::optional<std::string> inviteUrl;
  std::optional<std::string> token;
  std::shared_ptr<const InviteContentInternal> inviteContent;
};

}  // namespace tellovant::sdk::invites

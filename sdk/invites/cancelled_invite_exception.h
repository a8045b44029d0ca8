// The error of an invite the user backed out of: code INVITE_CANCELLED (100), "Invite was cancelled by
// user.". The send pipeline turns it into the host's onCancel.
#pragma once

#include <source_location>

#include "sdk/tellovant_exception.h"

namespace tellovant::sdk::invites {

class CancelledInviteException : public TellovantException {
 public:
  explicit CancelledInviteException(std::source_location where = std::source_location::current());
};

}  // namespace tellovant::sdk::invites

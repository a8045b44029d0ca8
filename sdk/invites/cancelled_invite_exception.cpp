/*
 * Fixes the code and message, so a thrower supplies nothing; the defaulted location is that of the
 * throw site.
 */
#include "sdk/invites/cancelled_invite_exception.h"

#include <string>

#include "sdk/error_code.h"

namespace tellovant::sdk::invites {

CancelledInviteException::CancelledInviteException(std::source_location where)
    : TellovantException(ErrorCode::INVITE_CANCELLED, std::string("Invite was cancelled by user."), where) {}

}  // namespace tellovant::sdk::invites

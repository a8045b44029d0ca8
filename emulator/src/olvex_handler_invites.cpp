// The invite and referral functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

void OlvexHandler::createInviteUrl(olvex::THCreateTokenResponse& result, const std::string& sessionId,
                                   const olvex::THCreateTokenRequest& request) {
  result = stores_.invites.createInviteUrl(sessionId, request);
}

void OlvexHandler::getInviteProviders(olvex::THInviteProviders& result, const std::string& sessionId) {
  result = stores_.invites.getInviteProviders(sessionId);
}

void OlvexHandler::processAppOpen(olvex::THTokenInfo&, const std::string& sessionId, const olvex::THProcessAppOpenRequest&) {
  notServed("processAppOpen", sessionId);
}

void OlvexHandler::getReferredUsers(std::vector<olvex::THPublicUser> &, const std::string& sessionId) {
  notServed("getReferredUsers", sessionId);
}

}  // namespace tellovant::emulator

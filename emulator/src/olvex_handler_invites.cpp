// The invite and referral functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

// The store builds the whole response; nothing is added to it here.
void OlvexHandler::createInviteUrl(olvex::THCreateTokenResponse& result, const std::string& sessionId,
                                   const olvex::THCreateTokenRequest& request) {
  result = stores_.invites.createInviteUrl(sessionId, request);
}

// Takes only the session id, so nothing else in the call can influence the answer.
void OlvexHandler::getInviteProviders(olvex::THInviteProviders& result, const std::string& sessionId) {
  result = stores_.invites.getInviteProviders(sessionId);
}

// The token info is assigned only if the store returns, so a refused request leaves the result
// unchanged.
void OlvexHandler::processAppOpen(olvex::THTokenInfo& result, const std::string& sessionId,
                                  const olvex::THProcessAppOpenRequest& request) {
  result = stores_.invites.processAppOpen(sessionId, request);
}

// The list is not paged: the store's full answer is returned.
void OlvexHandler::getReferredUsers(std::vector<olvex::THPublicUser>& result, const std::string& sessionId) {
  result = stores_.invites.getReferredUsers(sessionId);
}

}  // namespace tellovant::emulator

/*
 * Passes the session, user and friend calls of the service straight to state_, which does the
 * work. Structs and containers come back through the first parameter, while counts and flags are
 * return values. No session is checked and no error is caught here, so an exception from the state
 * leaves the method as it was thrown. Each result is assigned only after the state's call has
 * returned, which means a call that throws leaves the caller's object untouched.
 */
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

// Copies the text back without touching state_, so it answers even when no session exists.
void OlvexHandler::echo(std::string& result, const std::string& text) { result = text; }

// Takes no session id, so a client can call it before it has one.
void OlvexHandler::authenticateSdk(olvex::THSdkAuthResponse& result, const olvex::THSdkAuthRequest& request) {
  result = state_.authenticate(request);
}

// Returns true whenever updateSessionProperties returns; a refusal reaches the caller as an
// exception, not as false.
bool OlvexHandler::updateSession(const std::string& sessionId, const olvex::THSuperProperties& superProperties) {
  state_.updateSessionProperties(sessionId, superProperties);
  return true;
}

// Hands back the user that the state returns from the update, not the request.
void OlvexHandler::updateUser(olvex::THPrivateUser& result, const std::string& sessionId,
                              const olvex::THPrivateUser& request) {
  result = state_.updateUser(sessionId, request);
}

void OlvexHandler::addIdentity(olvex::THPrivateUser& result, const std::string& sessionId,
                               const olvex::THIdentity& identity) {
  result = state_.addIdentity(sessionId, identity);
}

void OlvexHandler::removeIdentity(olvex::THPrivateUser& result, const std::string& sessionId,
                                  const olvex::THIdentity& identity) {
  result = state_.removeIdentity(sessionId, identity);
}

void OlvexHandler::getPrivateUserByIdentity(olvex::THPrivateUser& result, const std::string& sessionId,
                                            const olvex::THIdentity& identity) {
  result = state_.getPrivateUserByIdentity(sessionId, identity);
}

void OlvexHandler::getPublicUser(olvex::THPublicUser& result, const std::string& sessionId, const std::string& id) {
  result = state_.getPublicUser(sessionId, id);
}

// The assignment replaces the whole map, so entries the caller left in it do not survive.
void OlvexHandler::getPublicUsersByIdentity(std::map<std::string, olvex::THPublicUser>& result,
                                            const std::string& sessionId, const std::string& provider,
                                            const std::vector<std::string>& providerIds) {
  result = state_.getPublicUsersByIdentity(sessionId, provider, providerIds);
}

// The query goes on unchanged; its limits and matching are up to the state.
void OlvexHandler::findUsers(std::vector<olvex::THUserReference>& result, const std::string& sessionId,
                             const olvex::THUsersQuery& query) {
  result = state_.findUsers(sessionId, query);
}

// The number comes from the state unchanged, as in the other friend methods that return int32_t.
int32_t OlvexHandler::addFriend(const std::string& sessionId, const std::string& userId) {
  return state_.addFriend(sessionId, userId);
}

int32_t OlvexHandler::addFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                           const std::vector<std::string>& providerIds) {
  return state_.addFriendsByIdentity(sessionId, provider, providerIds);
}

int32_t OlvexHandler::removeFriend(const std::string& sessionId, const std::string& userId) {
  return state_.removeFriend(sessionId, userId);
}

// Takes the whole list in one call, so the state sees it as a unit rather than as single adds and
// removes.
int32_t OlvexHandler::setFriends(const std::string& sessionId, const std::vector<std::string>& userIds) {
  return state_.setFriends(sessionId, userIds);
}

int32_t OlvexHandler::removeFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                              const std::vector<std::string>& providerIds) {
  return state_.removeFriendsByIdentity(sessionId, provider, providerIds);
}

int32_t OlvexHandler::setFriendsByIdentity(const std::string& sessionId, const std::string& provider,
                                           const std::vector<std::string>& providerIds) {
  return state_.setFriendsByIdentity(sessionId, provider, providerIds);
}

bool OlvexHandler::isFriend(const std::string& sessionId, const std::string& userId) {
  return state_.isFriend(sessionId, userId);
}

int32_t OlvexHandler::getFriendsCount(const std::string& sessionId) { return state_.getFriendsCount(sessionId); }

// Offset and limit go on as given; nothing is clamped or checked before the state sees them.
void OlvexHandler::getFriends(std::vector<olvex::THPublicUser>& result, const std::string& sessionId,
                              const int32_t offset, const int32_t limit) {
  result = state_.getFriends(sessionId, offset, limit);
}

// Pages like getFriends: both bounds go on unchecked, and the returned page replaces the content
// of the result.
void OlvexHandler::getSuggestedFriends(std::vector<olvex::THSuggestedFriend>& result, const std::string& sessionId,
                                       const int32_t offset, const int32_t limit) {
  result = state_.getSuggestedFriends(sessionId, offset, limit);
}

void OlvexHandler::getMentionFriends(std::vector<olvex::THUserReference>& result, const std::string& sessionId) {
  result = state_.getMentionFriends(sessionId);
}

}  // namespace tellovant::emulator

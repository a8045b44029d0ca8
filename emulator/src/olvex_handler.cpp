#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

std::string OlvexHandler::notServedMessage(const std::string& function) {
  return "The emulator does not serve " + function + " yet";
}

void OlvexHandler::notServed(const std::string& function, const std::string& sessionId) {
  state_.requireSession(sessionId);
  olvex::THError error;
  error.__set_errorCode(olvex::THErrorCode::UnknownError);
  error.__set_errorMsg(notServedMessage(function));
  olvex::THErrors errors;
  errors.__set_errors({error});
  throw errors;
}

void OlvexHandler::echo(std::string& result, const std::string& text) { result = text; }

void OlvexHandler::authenticateSdk(olvex::THSdkAuthResponse& result, const olvex::THSdkAuthRequest& request) {
  result = state_.authenticate(request);
}

bool OlvexHandler::updateSession(const std::string& sessionId, const olvex::THSuperProperties& superProperties) {
  state_.updateSessionProperties(sessionId, superProperties);
  return true;
}

// Not served yet.

void OlvexHandler::updateUser(olvex::THPrivateUser&, const std::string& sessionId, const olvex::THPrivateUser&) {
  notServed("updateUser", sessionId);
}

void OlvexHandler::addIdentity(olvex::THPrivateUser&, const std::string& sessionId, const olvex::THIdentity&) {
  notServed("addIdentity", sessionId);
}

void OlvexHandler::removeIdentity(olvex::THPrivateUser&, const std::string& sessionId, const olvex::THIdentity&) {
  notServed("removeIdentity", sessionId);
}

void OlvexHandler::getPrivateUserByIdentity(olvex::THPrivateUser&, const std::string& sessionId, const olvex::THIdentity&) {
  notServed("getPrivateUserByIdentity", sessionId);
}

void OlvexHandler::getPublicUser(olvex::THPublicUser&, const std::string& sessionId, const std::string&) {
  notServed("getPublicUser", sessionId);
}

void OlvexHandler::getPublicUsersByIdentity(std::map<std::string, olvex::THPublicUser> &, const std::string& sessionId, const std::string&, const std::vector<std::string> &) {
  notServed("getPublicUsersByIdentity", sessionId);
}

void OlvexHandler::findUsers(std::vector<olvex::THUserReference> &, const std::string& sessionId, const olvex::THUsersQuery&) {
  notServed("findUsers", sessionId);
}

int32_t OlvexHandler::addFriend(const std::string& sessionId, const std::string&) {
  notServed("addFriend", sessionId);
}

int32_t OlvexHandler::addFriendsByIdentity(const std::string& sessionId, const std::string&, const std::vector<std::string> &) {
  notServed("addFriendsByIdentity", sessionId);
}

int32_t OlvexHandler::removeFriend(const std::string& sessionId, const std::string&) {
  notServed("removeFriend", sessionId);
}

int32_t OlvexHandler::setFriends(const std::string& sessionId, const std::vector<std::string> &) {
  notServed("setFriends", sessionId);
}

int32_t OlvexHandler::removeFriendsByIdentity(const std::string& sessionId, const std::string&, const std::vector<std::string> &) {
  notServed("removeFriendsByIdentity", sessionId);
}

int32_t OlvexHandler::setFriendsByIdentity(const std::string& sessionId, const std::string&, const std::vector<std::string> &) {
  notServed("setFriendsByIdentity", sessionId);
}

bool OlvexHandler::isFriend(const std::string& sessionId, const std::string&) {
  notServed("isFriend", sessionId);
}

int32_t OlvexHandler::getFriendsCount(const std::string& sessionId) {
  notServed("getFriendsCount", sessionId);
}

void OlvexHandler::getFriends(std::vector<olvex::THPublicUser> &, const std::string& sessionId, const int32_t, const int32_t) {
  notServed("getFriends", sessionId);
}

void OlvexHandler::getSuggestedFriends(std::vector<olvex::THSuggestedFriend> &, const std::string& sessionId, const int32_t, const int32_t) {
  notServed("getSuggestedFriends", sessionId);
}

void OlvexHandler::getMentionFriends(std::vector<olvex::THUserReference> &, const std::string& sessionId) {
  notServed("getMentionFriends", sessionId);
}

void OlvexHandler::createInviteUrl(olvex::THCreateTokenResponse&, const std::string& sessionId, const olvex::THCreateTokenRequest&) {
  notServed("createInviteUrl", sessionId);
}

void OlvexHandler::getInviteProviders(olvex::THInviteProviders&, const std::string& sessionId) {
  notServed("getInviteProviders", sessionId);
}

void OlvexHandler::processAppOpen(olvex::THTokenInfo&, const std::string& sessionId, const olvex::THProcessAppOpenRequest&) {
  notServed("processAppOpen", sessionId);
}

void OlvexHandler::getReferredUsers(std::vector<olvex::THPublicUser> &, const std::string& sessionId) {
  notServed("getReferredUsers", sessionId);
}

void OlvexHandler::getActivities(std::vector<olvex::THActivityPost> &, const std::string& sessionId, const std::string&, const olvex::THActivitiesQuery&) {
  notServed("getActivities", sessionId);
}

void OlvexHandler::getStickyActivities(std::vector<olvex::THActivityPost> &, const std::string& sessionId, const std::string&) {
  notServed("getStickyActivities", sessionId);
}

void OlvexHandler::getComments(std::vector<olvex::THActivityPost> &, const std::string& sessionId, const std::string&, const olvex::THActivitiesQuery&) {
  notServed("getComments", sessionId);
}

void OlvexHandler::findTags(std::vector<std::string> &, const std::string& sessionId, const olvex::THTagsQuery&) {
  notServed("findTags", sessionId);
}

void OlvexHandler::getActivity(olvex::THActivityPost&, const std::string& sessionId, const std::string&) {
  notServed("getActivity", sessionId);
}

void OlvexHandler::postActivity(olvex::THActivityPost&, const std::string& sessionId, const std::string&, const olvex::THActivityPostContent&) {
  notServed("postActivity", sessionId);
}

void OlvexHandler::postComment(olvex::THActivityPost&, const std::string& sessionId, const std::string&, const olvex::THActivityPostContent&) {
  notServed("postComment", sessionId);
}

void OlvexHandler::likeActivity(olvex::THActivityPost&, const std::string& sessionId, const std::string&, const bool) {
  notServed("likeActivity", sessionId);
}

void OlvexHandler::getActivityLikers(std::vector<olvex::THPostAuthor> &, const std::string& sessionId, const std::string&, const int32_t, const int32_t) {
  notServed("getActivityLikers", sessionId);
}

bool OlvexHandler::deleteActivity(const std::string& sessionId, const std::string&) {
  notServed("deleteActivity", sessionId);
}

bool OlvexHandler::reportActivity(const std::string& sessionId, const std::string&, const int32_t) {
  notServed("reportActivity", sessionId);
}

bool OlvexHandler::trackAnalyticsEvents(const std::string& sessionId, const olvex::THSuperProperties&, const std::vector<olvex::THAnalyticsBaseEvent> &) {
  notServed("trackAnalyticsEvents", sessionId);
}

bool OlvexHandler::registerPushTarget(const std::string& sessionId, const olvex::THPushTarget&) {
  notServed("registerPushTarget", sessionId);
}

bool OlvexHandler::setPushNotificationsEnabled(const std::string& sessionId, const bool) {
  notServed("setPushNotificationsEnabled", sessionId);
}

bool OlvexHandler::isPushNotificationsEnabled(const std::string& sessionId) {
  notServed("isPushNotificationsEnabled", sessionId);
}

void OlvexHandler::sendPushNotification(olvex::THNotificationsSummary&, const std::string& sessionId, const olvex::THCustomNotification&) {
  notServed("sendPushNotification", sessionId);
}

void OlvexHandler::getNotificationsList(std::vector<olvex::THNotification> &, const std::string& sessionId, const olvex::THNotificationsQuery&) {
  notServed("getNotificationsList", sessionId);
}

bool OlvexHandler::setNotificationsStatus(const std::string& sessionId, const olvex::THNotificationsSetStatusParams&) {
  notServed("setNotificationsStatus", sessionId);
}

int32_t OlvexHandler::getNotificationsCount(const std::string& sessionId, const olvex::THNotificationsQuery&) {
  notServed("getNotificationsCount", sessionId);
}

void OlvexHandler::parseIAP(std::vector<olvex::THReceiptOld> &, const std::string& sessionId, const std::string&) {
  notServed("parseIAP", sessionId);
}

void OlvexHandler::validateIAP(olvex::THReceipt&, const std::string& sessionId, const std::string&, const std::string&, const std::string&) {
  notServed("validateIAP", sessionId);
}

}  // namespace tellovant::emulator

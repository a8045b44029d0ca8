// The activity feed functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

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

}  // namespace tellovant::emulator

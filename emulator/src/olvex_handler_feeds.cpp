// The activity feed functions of the emulator's service.
#include "emulator/src/olvex_handler.h"

namespace tellovant::emulator {

// The feed name and query go to the store as they are, and the returned list replaces whatever the
// result held.
void OlvexHandler::getActivities(std::vector<olvex::THActivityPost>& result, const std::string& sessionId,
                                 const std::string& feed, const olvex::THActivitiesQuery& query) {
  result = stores_.feeds.getActivities(sessionId, feed, query);
}

// Takes no query, so the caller cannot page or filter this list.
void OlvexHandler::getStickyActivities(std::vector<olvex::THActivityPost>& result, const std::string& sessionId,
                                       const std::string& feed) {
  result = stores_.feeds.getStickyActivities(sessionId, feed);
}

// Uses the same query type as getActivities, but selects by activity id instead of feed name.
void OlvexHandler::getComments(std::vector<olvex::THActivityPost>& result, const std::string& sessionId,
                               const std::string& activityId, const olvex::THActivitiesQuery& query) {
  result = stores_.feeds.getComments(sessionId, activityId, query);
}

void OlvexHandler::findTags(std::vector<std::string>& result, const std::string& sessionId,
                            const olvex::THTagsQuery& query) {
  result = stores_.feeds.findTags(sessionId, query);
}

// An id the store refuses shows as its exception; the result is then left as the caller passed it.
void OlvexHandler::getActivity(olvex::THActivityPost& result, const std::string& sessionId,
                               const std::string& activityId) {
  result = stores_.feeds.getActivity(sessionId, activityId);
}

// Returns the post as the store hands it back, so the caller gets the store's version and not an
// echo of the content sent.
void OlvexHandler::postActivity(olvex::THActivityPost& result, const std::string& sessionId, const std::string& feed,
                                const olvex::THActivityPostContent& activityPostContent) {
  result = stores_.feeds.postActivity(sessionId, feed, activityPostContent);
}

// The answer has the same type as a post, since comments and posts share THActivityPost.
void OlvexHandler::postComment(olvex::THActivityPost& result, const std::string& sessionId,
                               const std::string& activityId, const olvex::THActivityPostContent& activityPostContent) {
  result = stores_.feeds.postComment(sessionId, activityId, activityPostContent);
}

// The flag goes on unchanged, and the result is the post that the store returns for this call.
void OlvexHandler::likeActivity(olvex::THActivityPost& result, const std::string& sessionId,
                                const std::string& activityId, const bool isLiked) {
  result = stores_.feeds.likeActivity(sessionId, activityId, isLiked);
}

// Offset and limit are passed on unchecked; the store sees the caller's raw values.
void OlvexHandler::getActivityLikers(std::vector<olvex::THPostAuthor>& result, const std::string& sessionId,
                                     const std::string& activityId, const int32_t offset, const int32_t limit) {
  result = stores_.feeds.getActivityLikers(sessionId, activityId, offset, limit);
}

// The bool is the store's answer, not a fixed true.
bool OlvexHandler::deleteActivity(const std::string& sessionId, const std::string& activityId) {
  return stores_.feeds.deleteActivity(sessionId, activityId);
}

// The reason stays a plain int32_t here and is not checked against any range before the store gets
// it.
bool OlvexHandler::reportActivity(const std::string& sessionId, const std::string& activityId,
                                  const int32_t reportingReason) {
  return stores_.feeds.reportActivity(sessionId, activityId, reportingReason);
}

}  // namespace tellovant::emulator

// The feed operations of ThriftyCommunicationLayer.
#include <string>
#include <string_view>
#include <utility>

#include "sdk/activities/activities_thrifty_converter.h"
#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::communication {

using namespace pipeline;
using activities::ActivitiesThriftyConverter;
using exception::NullPointerException;
using functional::Void;

namespace {

using PostsReply = std::vector<thrifty::THActivityPost>;

// The users who like an activity, each converted as a post's author.
class LikerMapper final : public functional::Func1<thrifty::THPostAuthor, std::shared_ptr<activities::PostAuthor>> {
 public:
  // getActivityLikers hands this class to newListMapper, so each call sees one wire record, not
  // the whole reply.
  std::shared_ptr<activities::PostAuthor> call(thrifty::THPostAuthor reply) override {
    return ActivitiesThriftyConverter::convert(reply);
  }
};

// The wire form of a page query, or a NullPointerException when there is none. It runs while the
// operation itself is being called, before any stream exists, so a caller gets the exception
// straight from getActivities or getComments and not as an error on the stream.
std::shared_ptr<const thrifty::THActivitiesQuery> wireQueryOf(
    const std::shared_ptr<activities::ActivitiesQuery>& query) {
  if (!query) throw NullPointerException(std::string("query can not be null"));
  // The converter takes the record itself and not the pointer, so the null check has to come
  // first. The result is shared and const because the log parameters and the call body hold the
  // same object.
  return std::make_shared<const thrifty::THActivitiesQuery>(ActivitiesThriftyConverter::convert(*query));
}

// The same guard and conversion for postActivity and postComment: missing content throws at once
// from the operation, and otherwise both the log and the body get one record that neither can
// change.
std::shared_ptr<const thrifty::THActivityPostContent> wireContentOf(const CommunicationLayer::PostContent& content) {
  if (!content) throw NullPointerException(std::string("content can not be null"));
  return std::make_shared<const thrifty::THActivityPostContent>(ActivitiesThriftyConverter::convert(*content));
}

// A page of posts or comments: the feed or activity named `key`, and the query.
Call<PostsReply, CommunicationLayer::Posts> pageCall(
    const std::shared_ptr<CoreSessionRepoHolder>& holder, std::string_view method, std::string key,
    const CommunicationLayer::OptionalText& id, const std::shared_ptr<activities::ActivitiesQuery>& query,
    PostsReply (thrifty::OlvexSync::*function)(thrifty::Arg<std::string>, thrifty::Arg<std::string>,
                                               thrifty::Arg<thrifty::THActivitiesQuery>)) {
  // Converted once, ahead of the call description: the query that is logged is the query that is
  // sent, and a retry does not convert it again.
  auto wire = wireQueryOf(query);
  // The key only labels the id in the log. The server function never receives it: its arguments
  // are the session id, which sessionBody supplies, then the id, then the query.
  auto params = Params::pair(std::move(key), id);
  params->plus("query", wire);
  // The log name and the server function arrive separately and nothing here ties them together, so
  // each caller must pass a matching pair. The server functions for activities and comments have
  // the same signature, so a mix-up would still compile.
  return Call<PostsReply>::to(method)
      .with(std::move(params))
      .make(sessionBody(holder, function, id, wire))
      .map(newListMapper<ThriftyCommunicationLayer::ActivityPostMapper>());
}

// A new post or comment in the feed or under the activity named `key`.
Call<thrifty::THActivityPost, std::shared_ptr<activities::ActivityPost>> postCall(
    const std::shared_ptr<CoreSessionRepoHolder>& holder, std::string_view method, std::string key,
    const CommunicationLayer::OptionalText& id, const CommunicationLayer::PostContent& content,
    thrifty::THActivityPost (thrifty::OlvexSync::*function)(thrifty::Arg<std::string>, thrifty::Arg<std::string>,
                                                            thrifty::Arg<thrifty::THActivityPostContent>)) {
  // Missing content throws here, before any parameters are built.
  auto wire = wireContentOf(content);
  auto params = Params::pair(std::move(key), id);
  params->plus("content", wire);
  // The reply is one post and not a list, hence newMapper where pageCall uses newListMapper. The
  // pairing of log name and server function is again up to the caller.
  return Call<thrifty::THActivityPost>::to(method)
      .with(std::move(params))
      .make(sessionBody(holder, function, id, wire))
      .map(newMapper<ThriftyCommunicationLayer::ActivityPostMapper>());
}

}  // namespace

// Shared by every operation here that answers with posts: through newMapper for a single post, and
// through newListMapper where the reply is a list.
std::shared_ptr<activities::ActivityPost> ThriftyCommunicationLayer::ActivityPostMapper::call(
    thrifty::THActivityPost reply) {
  return ActivitiesThriftyConverter::convert(reply);
}

// With no query to send, this can't go through pageCall and describes its call itself. The feed is
// the only argument after the session id, and the reply is still a list of posts.
ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::Posts> ThriftyCommunicationLayer::getStickyActivities(
    OptionalText feed) {
  return makeCall(Call<PostsReply>::to(ThriftyMethods::GET_STICKY_ACTIVITIES)
                      .with(Params::pair("feed", feed))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getStickyActivities, feed))
                      .map(newListMapper<ActivityPostMapper>()));
}

// pageCall runs before makeCall, so a missing query throws before "Calling ..." is logged.
ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::Posts> ThriftyCommunicationLayer::getActivities(
    OptionalText feed, std::shared_ptr<activities::ActivitiesQuery> query) {
  return makeCall(pageCall(sessionRepoHolder_, ThriftyMethods::GET_ACTIVITIES, "feed", feed, query,
                           &thrifty::OlvexSync::getActivities));
}

// Differs from getActivities only in the log name, the label of the id and the server function;
// the query type and the mapping are the same.
ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::Posts> ThriftyCommunicationLayer::getComments(
    OptionalText activityId, std::shared_ptr<activities::ActivitiesQuery> query) {
  return makeCall(pageCall(sessionRepoHolder_, ThriftyMethods::GET_COMMENTS, "activityId", activityId, query,
                           &thrifty::OlvexSync::getComments));
}

// Nothing is converted or checked before makeCall: the id goes to the log and to the body as the
// caller gave it.
ThriftyCommunicationLayer::PostResult ThriftyCommunicationLayer::getActivity(OptionalText activityId) {
  return makeCall(Call<thrifty::THActivityPost>::to(ThriftyMethods::GET_ACTIVITY)
                      .with(Params::pair("activityId", activityId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getActivity, activityId))
                      .map(newMapper<ActivityPostMapper>()));
}

// The subscriber gets the post from the server's reply, not the content that was passed in.
ThriftyCommunicationLayer::PostResult ThriftyCommunicationLayer::postActivity(OptionalText feed, PostContent content) {
  return makeCall(postCall(sessionRepoHolder_, ThriftyMethods::POST_ACTIVITY, "feed", feed, content,
                           &thrifty::OlvexSync::postActivity));
}

// The id is that of the activity commented on, and the resulting comment comes back as an
// ActivityPost, like any other post.
ThriftyCommunicationLayer::PostResult ThriftyCommunicationLayer::postComment(OptionalText activityId,
                                                                             PostContent content) {
  return makeCall(postCall(sessionRepoHolder_, ThriftyMethods::POST_COMMENT, "activityId", activityId, content,
                           &thrifty::OlvexSync::postComment));
}

// Both values of isLiked go to the same server function, so false needs no branch here. The reply
// is the post, mapped as in getActivity.
ThriftyCommunicationLayer::PostResult ThriftyCommunicationLayer::likeActivity(OptionalText activityId, bool isLiked) {
  auto params = Params::pair("activityId", activityId);
  params->plus("isLiked", isLiked);
  return makeCall(Call<thrifty::THActivityPost>::to(ThriftyMethods::LIKE_ACTIVITY)
                      .with(std::move(params))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::likeActivity, activityId, isLiked))
                      .map(newMapper<ActivityPostMapper>()));
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<activities::PostAuthor>>
ThriftyCommunicationLayer::getActivityLikers(OptionalText activityId, int32_t offset, int32_t limit) {
  auto params = Params::pair("activityId", activityId);
  // The log parameters take limit before offset, but the server function takes offset before
  // limit. Both are int32_t, so swapping them in the body would compile: for offset 20 and limit
  // 10 the body must pass 20, then 10.
  params->plus("limit", limit);
  params->plus("offset", offset);
  return makeCall(
      Call<std::vector<thrifty::THPostAuthor>>::to(ThriftyMethods::GET_ACTIVITY_LIKERS)
          .with(std::move(params))
          .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getActivityLikers, activityId, offset, limit))
          .map(newListMapper<LikerMapper>()));
}

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::reportActivity(
    OptionalText activityId, activities::ReportingReason reason) {
  // Converted once for two uses: the log gets the text from thrifty::toString, while the server
  // gets the wire value itself.
  const auto wireReason = ActivitiesThriftyConverter::convert(reason);
  auto params = Params::pair("activityId", activityId);
  params->plus("reportingReason", thrifty::toString(wireReason));
  // The server answers with a bool, which asVoid drops: a subscriber learns that the call
  // completed but not the value.
  return makeCall(
      Call<bool>::to(ThriftyMethods::REPORT_ACTIVITY)
          .with(std::move(params))
          .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::reportActivity, activityId, wireReason))
          .asVoid());
}

// Like reportActivity, it gives Void in place of the server's bool.
ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::deleteActivity(OptionalText activityId) {
  return makeCall(Call<bool>::to(ThriftyMethods::DELETE_ACTIVITY)
                      .with(Params::pair("activityId", activityId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::deleteActivity, activityId))
                      .asVoid());
}

ThriftyCommunicationLayer::Observable<std::vector<std::string>> ThriftyCommunicationLayer::findTags(
    std::shared_ptr<activities::TagsQuery> query) {
  // Checked here because the converter takes the query itself; the exception leaves findTags
  // directly, before a stream is made.
  if (!query) throw NullPointerException(std::string("query can not be null"));
  auto wire = std::make_shared<const thrifty::THTagsQuery>(ActivitiesThriftyConverter::convert(*query));
  // No mapper is needed, as the reply is already the list of strings that the operation returns.
  return makeCall(Call<std::vector<std::string>>::to(ThriftyMethods::FIND_TAGS)
                      .with(Params::pair("query", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::findTags, wire)));
}

}  // namespace tellovant::sdk::internal::core::communication

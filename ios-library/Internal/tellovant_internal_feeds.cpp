// The bridge's operations for activity feeds.
#include <utility>

#include "ios-library/Activities/tellovant_feed_shared.h"
#include "ios-library/Internal/Utils/tellovant_callbacks.h"
#include "ios-library/Internal/tellovant_internal.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/tellovant_shared.h"

namespace tellovant::ios {

namespace {

using sdk::activities::ActivityPostContentInternal;
using Posts = TellovantInternal::List<TellovantActivityPost>;

// Names TellovantActivityPost as the type the core's posts are mapped to, so success receives
// bridge objects, not core ones. Both blocks are taken by value: the caller chooses to move or
// copy, and this function can then move them on.
auto postsCallback(TellovantResultBlock<Posts> success, TellovantErrorBlock failure) {
  return TellovantMapperCallback::mapListTo<TellovantActivityPost>(std::move(success), std::move(failure));
}

// The single-post counterpart of postsCallback, shared by the operations here that answer one
// post: fetching, posting, commenting and liking. A change to how one post is mapped reaches all
// four.
auto postCallback(TellovantResultBlock<std::shared_ptr<TellovantActivityPost>> success,
                  TellovantErrorBlock failure) {
  return TellovantMapperCallback::mapTo<TellovantActivityPost>(std::move(success), std::move(failure));
}

}  // namespace

void TellovantInternal::stickyActivitiesForFeed(Text feedName, Result<Posts> success, Failure failure) {
  // The lambda captures the parameters by reference and moves out of them, so it has to run before
  // this method returns and at most once. Code that defers it must capture by value instead.
  executionPolicy_->run(
      [&] {
        // Has to come before success is moved into the callback; after the move there would be
        // nothing meaningful left to check.
        checkBlocks(success, failure);
        // success is moved, but failure is copied, because the policy was handed the same block as
        // the second argument of run. Moving it here could empty the one the policy still needs.
        // The other operations follow the same pattern.
        shared().getStickyActivities(std::move(feedName), postsCallback(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::activitiesWithQuery(std::shared_ptr<TellovantActivitiesQuery> query, Result<Posts> success,
                                            Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // A missing query is not refused here: the core gets a null query and decides what that
        // means. The test also guards the dereference, since shared() can't be called through a
        // null pointer.
        shared().getActivities(query ? query->shared().query : nullptr, postsCallback(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::activityWithId(Text activityId, Result<std::shared_ptr<TellovantActivityPost>> success,
                                       Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // The id is handed on as it came, with no check at this level.
        shared().getActivity(std::move(activityId), postCallback(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::postActivity(std::shared_ptr<TellovantActivityPostContent> content, Text feedName,
                                     Result<std::shared_ptr<TellovantActivityPost>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // The content is dereferenced two lines further down, so this check can't move below the
        // call or be dropped.
        checkNotNil(content, "Activity content");
        checkNotNil(feedName, "Feed name");
        // The destination is built from the feed name and travels with the converted content. The
        // same core call also serves comments, so toFeed is what makes this a post in a feed.
        shared().postActivity(sharedPostContent(*content, ActivityPostContentInternal::toFeed(std::move(feedName))),
                              postCallback(std::move(success), failure));
      },
      failure);
}

// A comment is a post whose destination is an activity instead of a feed. It goes through the same
// core call as postActivity and answers the new comment as a TellovantActivityPost.
void TellovantInternal::postComment(std::shared_ptr<TellovantActivityPostContent> content, Text activityId,
                                    Result<std::shared_ptr<TellovantActivityPost>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // Guards the dereference of content below. The activity id has no check here and goes into
        // the destination as given.
        checkNotNil(content, "Comment content");
        shared().postActivity(
            sharedPostContent(*content, ActivityPostContentInternal::toActivityId(std::move(activityId))),
            postCallback(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::likeActivityWithId(Text activityId, bool isLiked,
                                           Result<std::shared_ptr<TellovantActivityPost>> success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // One core call covers both values of isLiked, and success receives the activity as a post
        // either way.
        shared().likeActivity(std::move(activityId), isLiked, postCallback(std::move(success), failure));
      },
      failure);
}

// The core answers likers as PostAuthor objects while the host expects TellovantPublicUser, so the
// callback is given its own conversion. offset and limit reach the core unchanged, without a range
// check here.
void TellovantInternal::activityLikers(Text activityId, int32_t offset, int32_t limit,
                                       Result<List<TellovantPublicUser>> success, Failure failure) {
  using Authors = std::vector<std::shared_ptr<sdk::activities::PostAuthor>>;
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        shared().getActivityLikers(
            std::move(activityId), offset, limit,
            std::make_shared<TellovantSharedCallback<Authors, List<TellovantPublicUser>>>(
                std::move(success), failure, [](const Authors& authors) {
                  // The conversion captures nothing, so it can run when the core answers, long
                  // after this method has returned. It keeps order and count: three authors give
                  // three users, and an empty list gives an empty list, not a failure.
                  List<TellovantPublicUser> users;
                  users.reserve(authors.size());
                  for (const auto& author : authors) users.push_back(wrapUser<TellovantPublicUser>(author));
                  return users;
                }));
      },
      failure);
}

void TellovantInternal::reportActivity(Text activityId, int64_t reason, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // The host's plain number becomes the core's reason inside the lambda, so the conversion
        // runs under the execution policy like the core call itself.
        shared().reportActivity(std::move(activityId), reportingReasonFrom(reason),
                                TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::deleteActivity(Text activityId, TellovantBlock success, Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // There is no value to deliver, so the completion callback is used, which takes a success
        // block without a result.
        shared().deleteActivity(std::move(activityId),
                                TellovantCompletionCallback::callbackWithSuccess(std::move(success), failure));
      },
      failure);
}

void TellovantInternal::findTags(std::shared_ptr<TellovantTagsQuery> query, Result<std::vector<std::string>> success,
                                 Failure failure) {
  executionPolicy_->run(
      [&] {
        checkBlocks(success, failure);
        // Unlike in activitiesWithQuery, a query is required here, because it is dereferenced
        // without a test in the next statement.
        checkNotNil(query, "Query");
        // Tags are plain strings on both sides, so the result type is named once and no mapping to
        // a bridge type is involved.
        shared().findTags(query->shared().query,
                          TellovantSharedCallback<std::vector<std::string>>::callbackWithSuccess(std::move(success),
                                                                                                 failure));
      },
      failure);
}

}  // namespace tellovant::ios

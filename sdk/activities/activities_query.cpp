/*
 * Holds the parameters of a request for the posts of a feed or the comments on a post. A factory
 * fixes the kind and its target, chained setters then store the rest without judging it, and
 * validate() raises on what is not allowed, so it has to run before the query is relied on.
 * Equality and hash cover the same fields and both ignore the order of tags. The setters change
 * the query in place, so don't alter one that serves as a hash key.
 */
#include "sdk/activities/activities_query.h"

#include <utility>

#include "sdk/internal/core/util/check.h"
#include "sdk/internal/core/util/collection_utils.h"
#include "sdk/internal/core/util/unicode.h"
#include "sdk/socialgraph/social_graph_common_functions.h"

namespace tellovant::sdk::activities {

namespace {

using internal::core::util::Check;
using internal::core::util::CollectionUtils;
using internal::core::util::Unicode;

uint32_t hashOf(const std::optional<std::string>& text) { return text ? Unicode::hashCode(*text) : 0u; }

// The tags' hash does not depend on their order, as equality does not.
uint32_t hashOf(const std::vector<std::string>& tags) {
  uint32_t h = 0;
  for (const auto& tag : tags) h += Unicode::hashCode(tag);
  return h;
}

// An absent text prints as 'null', just like the text "null"; the output is for reading, not for
// telling the two apart.
std::string quoted(const std::optional<std::string>& text) {
  return std::string("'").append(text.value_or("null")).append("'");
}

}  // namespace

ActivitiesQuery::ActivitiesQuery(ActivityPost::Type type, std::optional<std::string> feed,
                                 std::optional<std::string> parentActivityId)
    : type_(type), feed_(std::move(feed)), parentActivityId_(std::move(parentActivityId)) {}

std::shared_ptr<ActivitiesQuery> ActivitiesQuery::postsForFeed(std::optional<std::string> feed) {
  return std::shared_ptr<ActivitiesQuery>(new ActivitiesQuery(ActivityPost::Type::POST, std::move(feed), std::nullopt));
}

std::shared_ptr<ActivitiesQuery> ActivitiesQuery::postsForGlobalFeed() {
  return postsForFeed(std::string(GLOBAL_FEED));
}

std::shared_ptr<ActivitiesQuery> ActivitiesQuery::commentsToPost(std::optional<std::string> activityId) {
  // A comment query is tied to a post, so the feed stays absent and validate() checks the parent
  // id instead.
  return std::shared_ptr<ActivitiesQuery>(
      new ActivitiesQuery(ActivityPost::Type::COMMENT, std::nullopt, std::move(activityId)));
}

ActivitiesQuery& ActivitiesQuery::withLimit(int32_t limit) {
  limit_ = limit;
  return *this;
}

ActivitiesQuery& ActivitiesQuery::withFilter(std::optional<Filter> filter, std::optional<std::string> activityId) {
  // Both are replaced together, so an id from an earlier call can't pair with a new filter. After
  // withFilter(OLDER, "42"), getOlderThanId() gives "42" and getNewerThanId() gives nothing.
  filter_ = filter;
  filteringActivityId_ = std::move(activityId);
  return *this;
}

ActivitiesQuery& ActivitiesQuery::filterByUser(std::optional<std::string> userId) {
  userId_ = std::move(userId);
  return *this;
}

ActivitiesQuery& ActivitiesQuery::friendsFeed(bool isFriendsFeed) {
  isFriendsFeed_ = isFriendsFeed;
  return *this;
}

ActivitiesQuery& ActivitiesQuery::withTags(std::optional<std::vector<std::string>> tags) {
  // An absent list clears the tags, so nullopt and an empty list mean the same afterwards.
  tags_ = tags ? std::move(*tags) : std::vector<std::string>();
  return *this;
}

std::optional<std::string> ActivitiesQuery::getOlderThanId() const {
  return filter_ == Filter::OLDER ? filteringActivityId_ : std::nullopt;
}

std::optional<std::string> ActivitiesQuery::getNewerThanId() const {
  return filter_ == Filter::NEWER ? filteringActivityId_ : std::nullopt;
}

void ActivitiesQuery::validate() const {
  if (type_ == ActivityPost::Type::POST) {
    Check::Argument::is(Check::notNullOrEmpty(feed_), "Can not create query with null feed");
  } else {
    Check::Argument::is(Check::notNull(parentActivityId_), "Can not create query with null activityId");
  }
  Check::Argument::is(Check::notNull(filter_), "Filter should not be null, choose one of Enum values.");
  Check::Argument::is(limit_ > 0, "Limit should be greater that zero");
  // Restricting the query to a user is optional, so only a present id is checked.
  if (userId_) socialgraph::SocialGraphCommonFunctions::validateUserId(userId_);
}

// A field hashed in hashCode() has to be compared here too, or equal queries could hash
// differently.
bool ActivitiesQuery::equals(const ActivitiesQuery& other) const {
  return limit_ == other.limit_ && isFriendsFeed_ == other.isFriendsFeed_ && type_ == other.type_ &&
         feed_ == other.feed_ && parentActivityId_ == other.parentActivityId_ && filter_ == other.filter_ &&
         filteringActivityId_ == other.filteringActivityId_ && userId_ == other.userId_ &&
         CollectionUtils::equalIgnoreOrder(tags_, other.tags_);
}

uint32_t ActivitiesQuery::hashCode() const {
  uint32_t h = static_cast<uint32_t>(type_.ordinal()) + 1u;
  h = 31u * h + hashOf(feed_);
  h = 31u * h + hashOf(parentActivityId_);
  h = 31u * h + static_cast<uint32_t>(limit_);
  // Adding 1 keeps the first filter apart from no filter: ordinal 0 gives 1, an absent filter 0.
  h = 31u * h + (filter_ ? static_cast<uint32_t>(filter_->ordinal()) + 1u : 0u);
  h = 31u * h + hashOf(filteringActivityId_);
  h = 31u * h + hashOf(userId_);
  h = 31u * h + (isFriendsFeed_ ? 1u : 0u);
  return 31u * h + hashOf(tags_);
}

std::string ActivitiesQuery::toString() const {
  std::string tags = "[";
  // The separator precedes each tag but the first: a and b give [a, b].
  for (size_t i = 0; i < tags_.size(); ++i) tags += (i ? ", " : "") + tags_[i];
  tags += "]";
  return "ActivitiesQuery{_type=" + type_.toString() + ", _feed=" + quoted(feed_) +
         ", _parentActivityId=" + quoted(parentActivityId_) + ", _limit=" + std::to_string(limit_) +
         ", _filter=" + (filter_ ? filter_->toString() : "null") +
         ", _filteringActivityId=" + quoted(filteringActivityId_) + ", _userId=" + quoted(userId_) +
         ", _isFriendsFeed=" + (isFriendsFeed_ ? "true" : "false") + ", _tags=" + tags + "}";
}

}  // namespace tellovant::sdk::activities

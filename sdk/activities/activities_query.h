// Which page of a feed's posts, or of one activity's comments, to read: a page size, an optional paging
// filter relative to an activity (older or newer than it), and optional restrictions to one author, to
// the current user's friends or to posts carrying given tags. The host sets a query up through the public
// query class; the library reads it through ActivitiesQueryAccessHelper and checks it with validate.
// Not synchronised: set it up on one thread, then hand it to one call.
//
// Equality covers every field, the tags in any order; so does the hash.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/activities/activity_post.h"
#include "sdk/internal/core/util/named_enum.h"

namespace tellovant::sdk::activities {

class ActivitiesQueryAccessHelper;

class ActivitiesQuery {
 public:
  // Where the page lies relative to the filtering activity.
  class Filter : public internal::core::util::NamedEnum<Filter> {
   public:
    enum Value : int32_t { NO_FILTER, OLDER, NEWER };
    static constexpr std::array<std::string_view, 3> NAMES{"NO_FILTER", "OLDER", "NEWER"};

    constexpr Filter(Value value) : NamedEnum(value) {}
    constexpr operator Value() const { return static_cast<Value>(ordinal()); }
  };

  static constexpr std::string_view GLOBAL_FEED = "g-global";
  static constexpr int32_t DEFAULT_LIMIT = 10;

  ActivitiesQuery(const ActivitiesQuery&) = delete;
  ActivitiesQuery& operator=(const ActivitiesQuery&) = delete;

  // Posts of the feed with this public name.
  static std::shared_ptr<ActivitiesQuery> postsForFeed(std::optional<std::string> feed);
  static std::shared_ptr<ActivitiesQuery> postsForGlobalFeed();
  // Comments of the activity with this id.
  static std::shared_ptr<ActivitiesQuery> commentsToPost(std::optional<std::string> activityId);

  // Each setter returns this same query; values are checked by validate, not here.
  ActivitiesQuery& withLimit(int32_t limit);
  // Sets the filter and the activity it is relative to together.
  ActivitiesQuery& withFilter(std::optional<Filter> filter, std::optional<std::string> activityId);
  ActivitiesQuery& filterByUser(std::optional<std::string> userId);
  ActivitiesQuery& friendsFeed(bool isFriendsFeed);
  // The tags in their order; absent clears the list.
  ActivitiesQuery& withTags(std::optional<std::vector<std::string>> tags);

  bool equals(const ActivitiesQuery& other) const;
  friend bool operator==(const ActivitiesQuery& a, const ActivitiesQuery& b) { return a.equals(b); }
  uint32_t hashCode() const;
  // "ActivitiesQuery{_type=POST, _feed='news', …, _tags=[a, b]}", absent texts as null.
  std::string toString() const;

 private:
  friend class ActivitiesQueryAccessHelper;

  ActivitiesQuery(ActivityPost::Type type, std::optional<std::string> feed,
                  std::optional<std::string> parentActivityId);

  ActivityPost::Type getType() const { return type_; }
  const std::optional<std::string>& getFeed() const { return feed_; }
  const std::optional<std::string>& getParentActivityId() const { return parentActivityId_; }
  int32_t getLimit() const { return limit_; }
  // The filtering activity when the filter is OLDER (NEWER), else absent.
  std::optional<std::string> getOlderThanId() const;
  std::optional<std::string> getNewerThanId() const;
  const std::optional<std::string>& getUserId() const { return userId_; }
  bool isFriendsFeed() const { return isFriendsFeed_; }
  const std::vector<std::string>& getTags() const { return tags_; }
  // The rules ActivitiesQueryAccessHelper::validate describes.
  void validate() const;

  const ActivityPost::Type type_;
  const std::optional<std::string> feed_;
  const std::optional<std::string> parentActivityId_;
  int32_t limit_ = DEFAULT_LIMIT;
  std::optional<Filter> filter_ = Filter(Filter::NO_FILTER);
  std::optional<std::string> filteringActivityId_;
  std::optional<std::string> userId_;
  bool isFriendsFeed_ = false;
  std::vector<std::string> tags_;
};

// The library's read access to a query's values, which the host's query surface does not show. A view
// over a query the caller keeps alive.
class ActivitiesQueryAccessHelper {
 public:
  static ActivitiesQueryAccessHelper decorate(const ActivitiesQuery& query) {
    return ActivitiesQueryAccessHelper(query);
  }

  ActivityPost::Type getType() const { return query_.getType(); }
  const std::optional<std::string>& getFeed() const { return query_.getFeed(); }
  const std::optional<std::string>& getParentActivityId() const { return query_.getParentActivityId(); }
  int32_t getLimit() const { return query_.getLimit(); }
  std::optional<std::string> getOlderThanId() const { return query_.getOlderThanId(); }
  std::optional<std::string> getNewerThanId() const { return query_.getNewerThanId(); }
  const std::optional<std::string>& getUserId() const { return query_.getUserId(); }
  bool isFriendsFeed() const { return query_.isFriendsFeed(); }
  const std::vector<std::string>& getTags() const { return query_.getTags(); }
  // In order: a POST query needs a non-empty feed ("Can not create query with null feed"), a COMMENT
  // query a parent activity id, empty or not ("Can not create query with null activityId"); a filter
  // ("Filter should not be null, choose one of Enum values."); a limit above 0 ("Limit should be greater
  // that zero"); a user id, when set, that SocialGraphCommonFunctions::validateUserId accepts. Raises
  // IllegalArgumentException with that text at the first broken rule. The feed name's characters are
  // checked when it is turned into its server form.
  void validate() const { query_.validate(); }

 private:
  explicit ActivitiesQueryAccessHelper(const ActivitiesQuery& query) : query_(query) {}

  const ActivitiesQuery& query_;
};

}  // namespace tellovant::sdk::activities

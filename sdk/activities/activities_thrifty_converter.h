// Converts the feed's objects into the server's wire records and back. Static operations only; holds no
// state and is safe from any thread. Wire records start empty: a field not set here is not written, and
// an absent number or flag of a reply reads as 0 or false.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/activities/mention.h"
#include "sdk/activities/post_author.h"
#include "sdk/activities/reporting_reason.h"
#include "sdk/activities/tags_query.h"
#include "sdk/internal/generated/thrifty/th_activities_query.h"
#include "sdk/internal/generated/thrifty/th_activity_post.h"
#include "sdk/internal/generated/thrifty/th_activity_post_content.h"
#include "sdk/internal/generated/thrifty/th_mention.h"
#include "sdk/internal/generated/thrifty/th_post_author.h"
#include "sdk/internal/generated/thrifty/th_reporting_reason.h"
#include "sdk/internal/generated/thrifty/th_tags_query.h"

namespace tellovant::sdk::activities {

class ActivitiesThriftyConverter {
 public:
  ActivitiesThriftyConverter() = delete;

  // What a custom feed's id has in front of its public name.
  static constexpr std::string_view CUSTOM_FEED_PREFIX = "s-";

  // The page: the limit, the filtering activity as beforeId (OLDER) or afterId (NEWER), the user id when
  // set, the friends flag and the tags. Type, feed and parent activity travel as separate arguments.
  static internal::generated::thrifty::THActivitiesQuery convert(const ActivitiesQuery& query);
  // The post with its converted author, content, public feed name and mentions. A record without content
  // or author, or with a mention without both indices, raises NullPointerException.
  static std::shared_ptr<ActivityPost> convert(const internal::generated::thrifty::THActivityPost& post);
  // The mentions in order; an absent list gives an empty one. A mention without both indices raises
  // NullPointerException.
  static std::vector<std::shared_ptr<Mention>> convert(
      const std::optional<std::vector<internal::generated::thrifty::THMention>>& mentions);
  // The author with its identities, public properties and verified and is-app flags.
  static std::shared_ptr<PostAuthor> convert(const internal::generated::thrifty::THPostAuthor& author);
  // Text, language, image and video URLs and the button, each only when present; the media content is
  // uploaded before and never sent.
  static internal::generated::thrifty::THActivityPostContent convert(const ActivityPostContentInternal& content);
  // INAPPROPRIATE_CONTENT as itself, any other reason as SPAM.
  static internal::generated::thrifty::THReportingReason convert(ReportingReason reason);
  // The limit, the search text and the feed name, which the tag search has already turned into the
  // server's feed id.
  static internal::generated::thrifty::THTagsQuery convert(const TagsQuery& query);
  // The public feed name of a server feed id: "g-global" as itself, "s-" and a name as the name, and
  // anything else (absent and blank included) as "".
  static std::string convertFeedId(const std::optional<std::string>& feedId);
};

}  // namespace tellovant::sdk::activities

// What the public feed classes wrap, how the library makes them, and how a host's post content becomes
// the core's. Inside the library only.
#pragma once

#include <memory>

#include <tellovant/activities_query.h>
#include <tellovant/activity_post.h>
#include <tellovant/activity_post_content.h>

#include "ios-library/UserManagement/tellovant_user_shared.h"
#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/activities/mention.h"
#include "sdk/activities/post_author.h"
#include "sdk/activities/reporting_reason.h"
#include "sdk/activities/tags_query.h"

namespace tellovant {

struct TellovantActivityPost::Shared {
  std::shared_ptr<sdk::activities::ActivityPost> post;
};
struct TellovantMention::Shared {
  std::shared_ptr<sdk::activities::Mention> mention;
};
struct TellovantActivitiesQuery::Shared {
  std::shared_ptr<sdk::activities::ActivitiesQuery> query;
};
struct TellovantTagsQuery::Shared {
  std::shared_ptr<sdk::activities::TagsQuery> query;
};

}  // namespace tellovant

namespace tellovant::ios {

template <>
struct CoreUserOf<TellovantPostAuthor> {
  using type = sdk::activities::PostAuthor;
};

// The core's paging filter of a public value: 1 OLDER, 2 NEWER, anything else NO_FILTER.
sdk::activities::ActivitiesQuery::Filter filterFrom(int64_t value);
// The core's reporting reason of a public value: 0 INAPPROPRIATE_CONTENT, anything else SPAM.
sdk::activities::ReportingReason reportingReasonFrom(int64_t value);

// `target` (a post to a feed or a comment on an activity) with the content's text, button, and its video
// or, without one, its image as the media to upload.
std::shared_ptr<sdk::activities::ActivityPostContentInternal> sharedPostContent(
    const TellovantActivityPostContent& content, std::shared_ptr<sdk::activities::ActivityPostContentInternal> target);

}  // namespace tellovant::ios

/*
 * Creates tag searches for a feed and fills them in; the setters overwrite their field unchecked,
 * so the last call wins, and return the query so that calls chain.
 */
#include "sdk/activities/tags_query.h"

#include <utility>

#include "sdk/activities/activities_query.h"

namespace tellovant::sdk::activities {

std::shared_ptr<TagsQuery> TagsQuery::tagsForGlobalFeed() {
  return tagsForFeed(std::string(ActivitiesQuery::GLOBAL_FEED));
}

std::shared_ptr<TagsQuery> TagsQuery::tagsForFeed(std::optional<std::string> feedName) {
  // The constructor is private, out of reach of std::make_shared, hence the plain new.
  return std::shared_ptr<TagsQuery>(new TagsQuery(std::move(feedName)));
}

TagsQuery& TagsQuery::withName(std::optional<std::string> name) {
  query_ = std::move(name);
  return *this;
}

TagsQuery& TagsQuery::withLimit(int32_t limit) {
  limit_ = limit;
  return *this;
}

}  // namespace tellovant::sdk::activities

/*
 * Checks a tag query in the caller's own call, then sends a separate copy of it that names the
 * feed by its validated id.
 */
#include "sdk/activities/find_tags_use_case.h"

#include <utility>

#include "sdk/activities/activities_common_functions.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::activities {

void FindTagsUseCase::execute(const std::shared_ptr<TagsQuery>& query,
                              std::shared_ptr<Callback<std::vector<std::string>>> callback) {
  using internal::core::util::Check;
  if (!query) throw internal::core::exception::NullPointerException(std::string("query can not be null"));
  // With the next check this admits 1 to 20: 0 fails here and 21 fails there.
  Check::Argument::is(query->getLimit() > 0, "Limit can not be less than or equal 0");
  Check::Argument::is(query->getLimit() <= MAX_LIMIT, "Limit can not be greater that 20");
  auto feedId = ActivitiesCommonFunctions::validateFeedName(query->getFeedName());
  // The copy starts with the public name, which setFeedName then overwrites with the id; writing
  // to the caller's query instead would lose its public name.
  auto serverQuery = TagsQuery::tagsForFeed(query->getFeedName());
  serverQuery->withName(query->getQuery()).withLimit(query->getLimit());
  TagsQueryAccessHelper::setFeedName(*serverQuery, std::move(feedId));
  AsyncUseCase::execute(communication()->findTags(serverQuery), std::move(callback));
}

}  // namespace tellovant::sdk::activities

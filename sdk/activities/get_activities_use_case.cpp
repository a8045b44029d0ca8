/*
 * Picks the server call that fits a query, posts of a feed or comments of an activity, and runs it
 * with the callback.
 */
#include "sdk/activities/get_activities_use_case.h"

#include <string>
#include <utility>

#include "sdk/activities/activities_common_functions.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::activities {

void GetActivitiesUseCase::execute(const std::shared_ptr<ActivitiesQuery>& query,
                                   std::shared_ptr<Callback<Posts>> callback) {
  // getPosts runs before the base execute is entered, so its exceptions reach the caller and not
  // the callback.
  AsyncUseCase::execute(getPosts(query), std::move(callback));
}

GetActivitiesUseCase::Observable<GetActivitiesUseCase::Posts> GetActivitiesUseCase::getPosts(
    const std::shared_ptr<ActivitiesQuery>& query) {
  if (!query) throw internal::core::exception::NullPointerException(std::string("query can not be null"));
  const auto access = ActivitiesQueryAccessHelper::decorate(*query);
  // Posts need a validated feed name; any other type is read as comments, with the parent id
  // passed on unchecked.
  if (access.getType() == ActivityPost::Type::POST) {
    return communication()->getActivities(ActivitiesCommonFunctions::validateFeedName(access.getFeed()), query);
  }
  return communication()->getComments(access.getParentActivityId(), query);
}

}  // namespace tellovant::sdk::activities

/*
 * Validates the public feed name and runs the sticky-posts stream for the result; a bad name
 * throws before AsyncUseCase::execute is entered.
 */
#include "sdk/activities/get_sticky_activities_use_case.h"

#include <utility>

#include "sdk/activities/activities_common_functions.h"

namespace tellovant::sdk::activities {

void GetStickyActivitiesUseCase::execute(
    const std::optional<std::string>& feed,
    std::shared_ptr<Callback<std::vector<std::shared_ptr<ActivityPost>>>> callback) {
  AsyncUseCase::execute(communication()->getStickyActivities(ActivitiesCommonFunctions::validateFeedName(feed)),
                        std::move(callback));
}

}  // namespace tellovant::sdk::activities

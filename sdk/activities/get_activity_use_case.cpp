/*
 * Asks the communication layer for the stream of one activity and runs it with the callback,
 * passing the id on unchecked.
 */
#include "sdk/activities/get_activity_use_case.h"

#include <utility>

namespace tellovant::sdk::activities {

void GetActivityUseCase::execute(const std::optional<std::string>& activityId,
                                 std::shared_ptr<Callback<std::shared_ptr<ActivityPost>>> callback) {
  AsyncUseCase::execute(communication()->getActivity(activityId), std::move(callback));
}

}  // namespace tellovant::sdk::activities

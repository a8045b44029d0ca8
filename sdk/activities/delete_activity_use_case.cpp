/*
 * Asks the communication layer for the deletion stream of one id and hands it with the callback to
 * AsyncUseCase::execute.
 */
#include "sdk/activities/delete_activity_use_case.h"

#include <utility>

namespace tellovant::sdk::activities {

void DeleteActivityUseCase::execute(const std::optional<std::string>& activityId,
                                    std::shared_ptr<CompletionCallback> callback) {
  AsyncUseCase::execute(communication()->deleteActivity(activityId), std::move(callback));
}

}  // namespace tellovant::sdk::activities

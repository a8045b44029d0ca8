/*
 * Passes the activity id and the reason unchanged to the communication layer's report call and
 * runs that stream with the callback.
 */
#include "sdk/activities/report_activity_use_case.h"

#include <utility>

namespace tellovant::sdk::activities {

void ReportActivityUseCase::execute(const std::optional<std::string>& activityId, ReportingReason reason,
                                    std::shared_ptr<CompletionCallback> callback) {
  AsyncUseCase::execute(communication()->reportActivity(activityId, reason), std::move(callback));
}

}  // namespace tellovant::sdk::activities

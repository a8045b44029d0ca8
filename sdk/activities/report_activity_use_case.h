// Reports an activity. Make it with InjectorClass::create, one per call.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/activities/reporting_reason.h"
#include "sdk/completion_callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class ReportActivityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Succeeds once the server has the report, whatever it answers.
  void execute(const std::optional<std::string>& activityId, ReportingReason reason,
               std::shared_ptr<CompletionCallback> callback);
};

}  // namespace tellovant::sdk::activities

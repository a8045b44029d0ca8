// Deletes an activity of the current user. Make it with InjectorClass::create, one per call.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/completion_callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class DeleteActivityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Succeeds once the server has handled the deletion, whatever it answers.
  void execute(const std::optional<std::string>& activityId, std::shared_ptr<CompletionCallback> callback);
};

}  // namespace tellovant::sdk::activities

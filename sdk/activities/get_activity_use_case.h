// Reads one activity. Make it with InjectorClass::create, one per call.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/activities/activity_post.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class GetActivityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Delivers the post or comment with this id.
  void execute(const std::optional<std::string>& activityId,
               std::shared_ptr<Callback<std::shared_ptr<ActivityPost>>> callback);
};

}  // namespace tellovant::sdk::activities

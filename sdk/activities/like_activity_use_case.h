// Likes or unlikes an activity for the current user. Make it with InjectorClass::create, one per call.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/activities/activity_post.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class LikeActivityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Delivers the activity as the server returns it after the change, with its like count and flag.
  void execute(const std::optional<std::string>& activityId, bool isLiked,
               std::shared_ptr<Callback<std::shared_ptr<ActivityPost>>> callback);
};

}  // namespace tellovant::sdk::activities

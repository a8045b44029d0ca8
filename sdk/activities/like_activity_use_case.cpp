/*
 * Serves both directions with one server call, passing isLiked through as the wanted state, and
 * runs the resulting stream with the callback.
 */
#include "sdk/activities/like_activity_use_case.h"

#include <utility>

namespace tellovant::sdk::activities {

void LikeActivityUseCase::execute(const std::optional<std::string>& activityId, bool isLiked,
                                  std::shared_ptr<Callback<std::shared_ptr<ActivityPost>>> callback) {
  AsyncUseCase::execute(communication()->likeActivity(activityId, isLiked), std::move(callback));
}

}  // namespace tellovant::sdk::activities

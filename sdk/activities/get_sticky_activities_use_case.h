// Reads the sticky posts of a feed. Make it with InjectorClass::create, one per call.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/activities/activity_post.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class GetStickyActivitiesUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Delivers the sticky posts of the feed with this public name, in the server's order. A name that
  // breaks the feed-name rules raises their IllegalArgumentException at once, and nothing is sent.
  void execute(const std::optional<std::string>& feed,
               std::shared_ptr<Callback<std::vector<std::shared_ptr<ActivityPost>>>> callback);
};

}  // namespace tellovant::sdk::activities

// Reads one page of a feed's posts or of an activity's comments. Make it with InjectorClass::create, one
// per call.
#pragma once

#include <memory>
#include <vector>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class GetActivitiesUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  using Posts = std::vector<std::shared_ptr<ActivityPost>>;

  // Delivers the page in the server's order. The query is read now: later changes do not reach the
  // request. For a posts query, a feed name that breaks the feed-name rules raises their
  // IllegalArgumentException at once, and nothing is sent. A null query raises NullPointerException.
  void execute(const std::shared_ptr<ActivitiesQuery>& query, std::shared_ptr<Callback<Posts>> callback);
  // The stream execute runs, without running it; raises as execute does.
  Observable<Posts> getPosts(const std::shared_ptr<ActivitiesQuery>& query);
};

}  // namespace tellovant::sdk::activities

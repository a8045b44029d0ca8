// Posts to a feed or comments on an activity: checks that the content has something to show, uploads its
// image or video, copies the media's URLs into it, stamps the user's language and sends it. Each step
// runs on the run's background thread, in that order; the first failure ends the run, so a failed upload
// sends nothing. Make it with InjectorClass::create, one per call.
#pragma once

#include <memory>

#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/callback.h"
#include "sdk/internal/core/usecase/async_use_case.h"

namespace tellovant::sdk::activities {

class PostActivityUseCase : public internal::core::usecase::AsyncUseCase {
 public:
  // Delivers the created post or comment as the server returns it. Every rule is applied in the run and
  // reported through the callback: "Can not post without any data.", the upload's errors, "Can not call
  // SetContentLanguageFunc with null languageCode", the feed-name rules (posts only, after the upload).
  // Only a null content raises NullPointerException at once.
  void execute(const std::shared_ptr<ActivityPostContentInternal>& content,
               std::shared_ptr<Callback<std::shared_ptr<ActivityPost>>> callback);
};

}  // namespace tellovant::sdk::activities

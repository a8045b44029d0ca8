// The posting pipeline's last step: sends a post to its feed, or a comment to its activity, and gives the
// created post as the server returns it. Make it with InjectorClass::create; safe to call from any thread.
#pragma once

#include <memory>

#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/internal/core/communication/communication_layer.h"
#include "sdk/internal/core/component/type_description.h"
#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/reactive/observable.h"

namespace tellovant::sdk::activities {

class PostActivityFunc final
    : public internal::functional::Func1<std::shared_ptr<ActivityPostContentInternal>,
                                         internal::functional::reactive::Observable<std::shared_ptr<ActivityPost>>> {
 public:
  // The communication layer is injected.
  PostActivityFunc() = default;
  explicit PostActivityFunc(std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer)
      : communicationLayer_(std::move(communicationLayer)) {}

  // A post goes to the server form of its feed's name (the feed-name rules raise their
  // IllegalArgumentException), a comment to its parent activity's id. An absent content or
  // communication layer raises NullPointerException.
  internal::functional::reactive::Observable<std::shared_ptr<ActivityPost>> call(
      std::shared_ptr<ActivityPostContentInternal> content) override;

  static auto injection() {
    return internal::core::component::describe<PostActivityFunc>().inject(&PostActivityFunc::communicationLayer_);
  }

 private:
  std::shared_ptr<internal::core::communication::CommunicationLayer> communicationLayer_;  // injected
};

}  // namespace tellovant::sdk::activities

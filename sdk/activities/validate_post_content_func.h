// The posting pipeline's first step: lets a content through only when it has something to show.
// Stateless and thread-safe.
#pragma once

#include <memory>

#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/internal/functional/func1.h"

namespace tellovant::sdk::activities {

class ValidatePostContentFunc final : public internal::functional::Func1<std::shared_ptr<ActivityPostContentInternal>,
                                                                         std::shared_ptr<ActivityPostContentInternal>> {
 public:
  // The content itself when it has media with at least one byte, a button whose title and action are both
  // not blank, or a text that is not blank (blank: absent, empty or only white space; media URLs count for
  // nothing). Otherwise raises IllegalArgumentException "Can not post without any data."; an absent
  // content raises NullPointerException.
  std::shared_ptr<ActivityPostContentInternal> call(std::shared_ptr<ActivityPostContentInternal> content) override;
};

}  // namespace tellovant::sdk::activities

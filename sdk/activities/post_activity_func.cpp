/*
 * Sends the finished content through the communication layer, choosing the call by the content's
 * type.
 */
#include "sdk/activities/post_activity_func.h"

#include <string>

#include "sdk/activities/activities_common_functions.h"
#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::activities {

internal::functional::reactive::Observable<std::shared_ptr<ActivityPost>> PostActivityFunc::call(
    std::shared_ptr<ActivityPostContentInternal> content) {
  using internal::core::exception::NullPointerException;
  // An instance made with the default constructor has no layer until injection fills it.
  if (!communicationLayer_) throw NullPointerException(std::string("communicationLayer can not be null"));
  if (!content) throw NullPointerException(std::string("content can not be null"));
  // A post's public feed name is validated at this point, so a bad one throws when the step is
  // called; a comment's parent id is passed on unchecked.
  if (content->getType() == ActivityPost::Type::POST) {
    return communicationLayer_->postActivity(ActivitiesCommonFunctions::validateFeedName(content->getFeed()), content);
  }
  return communicationLayer_->postComment(content->getParentActivityId(), content);
}

}  // namespace tellovant::sdk::activities

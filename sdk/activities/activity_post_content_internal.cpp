/*
 * Holds what the posting steps read and change. The two factories fix the type and its one
 * destination in const fields, and the setters each move their arguments in and return the same
 * object, so calls can be chained. Values are stored unchecked, absent ones included;
 * PostActivityFunc later reads the type to choose between the feed and the parent activity.
 */
#include "sdk/activities/activity_post_content_internal.h"

#include <utility>

namespace tellovant::sdk::activities {

// Members initialise in declaration order, type_, parentActivityId_, feed_, so the list follows
// that and not the parameter order.
ActivityPostContentInternal::ActivityPostContentInternal(ActivityPost::Type type, std::optional<std::string> feed,
                                                         std::optional<std::string> parentActivityId)
    : type_(type), parentActivityId_(std::move(parentActivityId)), feed_(std::move(feed)) {}

std::shared_ptr<ActivityPostContentInternal> ActivityPostContentInternal::toFeed(std::optional<std::string> feed) {
  // The constructor is private, out of reach of std::make_shared, hence the plain new.
  return std::shared_ptr<ActivityPostContentInternal>(
      new ActivityPostContentInternal(ActivityPost::Type::POST, std::move(feed), std::nullopt));
}

std::shared_ptr<ActivityPostContentInternal> ActivityPostContentInternal::toActivityId(
    std::optional<std::string> activityId) {
  return std::shared_ptr<ActivityPostContentInternal>(
      new ActivityPostContentInternal(ActivityPost::Type::COMMENT, std::nullopt, std::move(activityId)));
}

ActivityPostContentInternal& ActivityPostContentInternal::withText(std::optional<std::string> text) {
  text_ = std::move(text);
  return *this;
}

// PostActivityUseCase::execute reads the media while building its chain, so set it before that
// call.
ActivityPostContentInternal& ActivityPostContentInternal::withMediaContent(
    std::shared_ptr<internal::mediaupload::MediaContent> mediaContent) {
  mediaContent_ = std::move(mediaContent);
  return *this;
}

// Both values are replaced together: passing nullopt for one clears what an earlier call stored.
ActivityPostContentInternal& ActivityPostContentInternal::withButton(std::optional<std::string> title,
                                                                     std::optional<std::string> action) {
  buttonTitle_ = std::move(title);
  buttonAction_ = std::move(action);
  return *this;
}

ActivityPostContentInternal& ActivityPostContentInternal::withImageUrl(std::optional<std::string> imageUrl) {
  imageUrl_ = std::move(imageUrl);
  return *this;
}

ActivityPostContentInternal& ActivityPostContentInternal::withVideoUrl(std::optional<std::string> videoUrl) {
  videoUrl_ = std::move(videoUrl);
  return *this;
}

ActivityPostContentInternal& ActivityPostContentInternal::withLanguage(std::optional<std::string> language) {
  language_ = std::move(language);
  return *this;
}

}  // namespace tellovant::sdk::activities

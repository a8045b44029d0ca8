// A post to create in a feed, or a comment to create on an activity: its text, an optional button, and one
// image or video to upload first. The posting pipeline fills in the uploaded media's URLs and the user's
// language as it runs, changing the content in place. Not synchronised: a content belongs to one call,
// and once that call started only its run's thread touches it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/activities/activity_post.h"
#include "sdk/internal/mediaupload/media_content.h"

namespace tellovant::sdk::activities {

class ActivityPostContentInternal {
 public:
  ActivityPostContentInternal(const ActivityPostContentInternal&) = delete;
  ActivityPostContentInternal& operator=(const ActivityPostContentInternal&) = delete;

  // A post to the feed with this public name.
  static std::shared_ptr<ActivityPostContentInternal> toFeed(std::optional<std::string> feed);
  // A comment on the activity with this id.
  static std::shared_ptr<ActivityPostContentInternal> toActivityId(std::optional<std::string> activityId);

  // Each setter returns this same content.
  ActivityPostContentInternal& withText(std::optional<std::string> text);
  // The image or video to upload before the post is sent; the bytes themselves are never sent.
  ActivityPostContentInternal& withMediaContent(std::shared_ptr<internal::mediaupload::MediaContent> mediaContent);
  ActivityPostContentInternal& withButton(std::optional<std::string> title, std::optional<std::string> action);
  ActivityPostContentInternal& withImageUrl(std::optional<std::string> imageUrl);
  ActivityPostContentInternal& withVideoUrl(std::optional<std::string> videoUrl);
  ActivityPostContentInternal& withLanguage(std::optional<std::string> language);

  ActivityPost::Type getType() const { return type_; }
  const std::optional<std::string>& getParentActivityId() const { return parentActivityId_; }
  const std::optional<std::string>& getFeed() const { return feed_; }
  const std::optional<std::string>& getText() const { return text_; }
  const std::optional<std::string>& getImageUrl() const { return imageUrl_; }
  const std::optional<std::string>& getVideoUrl() const { return videoUrl_; }
  const std::optional<std::string>& getButtonTitle() const { return buttonTitle_; }
  const std::optional<std::string>& getButtonAction() const { return buttonAction_; }
  const std::optional<std::string>& getLanguage() const { return language_; }
  const std::shared_ptr<internal::mediaupload::MediaContent>& getMediaContent() const { return mediaContent_; }

 private:
  ActivityPostContentInternal(ActivityPost::Type type, std::optional<std::string> feed,
                              std::optional<std::string> parentActivityId);

  const ActivityPost::Type type_;
  const std::optional<std::string> parentActivityId_;
  const std::optional<std::string> feed_;
  std::optional<std::string> text_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> videoUrl_;
  std::optional<std::string> buttonTitle_;
  std::optional<std::string> buttonAction_;
  std::optional<std::string> language_;
  std::shared_ptr<internal::mediaupload::MediaContent> mediaContent_;
};

}  // namespace tellovant::sdk::activities

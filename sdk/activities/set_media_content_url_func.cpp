/*
 * Copies the uploaded media's URLs into the content given at construction and returns that
 * content.
 */
#include "sdk/activities/set_media_content_url_func.h"

#include <utility>

#include "sdk/internal/core/util/check.h"

namespace tellovant::sdk::activities {

namespace {

std::optional<internal::mediaupload::MediaType> typeOf(
    const std::shared_ptr<internal::mediaupload::MediaContent>& media) {
  return media ? media->getMediaType() : std::nullopt;
}

}  // namespace

// Keeps just the media's type, read once here; null media gives no type.
SetMediaContentUrlFunc::SetMediaContentUrlFunc(std::shared_ptr<ActivityPostContentInternal> content,
                                               const std::shared_ptr<internal::mediaupload::MediaContent>& mediaContent)
    : content_(std::move(content)), mediaType_(typeOf(mediaContent)) {
  // Tests the member because the content parameter has already been moved from.
  internal::core::util::Check::Argument::is(content_ != nullptr,
                                            "Can not create SetMediaContentUrlFunc with null content");
}

std::shared_ptr<ActivityPostContentInternal> SetMediaContentUrlFunc::call(
    std::shared_ptr<internal::mediaupload::MediaUrlCollection> urls) {
  using internal::mediaupload::MediaType;
  // Without URLs or a media type, as in a text-only post, the content goes on unchanged.
  if (!urls || !mediaType_) return content_;
  // Set for either type: a VIDEO gets this and its mp4 URL, while other media leave the video URL
  // alone.
  content_->withImageUrl(urls->getImageUrl());
  if (*mediaType_ == MediaType::VIDEO) content_->withVideoUrl(urls->getMp4Url());
  return content_;
}

}  // namespace tellovant::sdk::activities

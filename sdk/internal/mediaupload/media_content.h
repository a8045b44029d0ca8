// Media to upload: its bytes (the object keeps its own copy) and its kind. Without a kind the content
// counts as empty. Immutable; safe to share between threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sdk/internal/mediaupload/media_type.h"

namespace tellovant::sdk::internal::mediaupload {

class MediaContent {
 public:
  MediaContent(std::span<const uint8_t> content, std::optional<MediaType> mediaType);

  // Image or video content of a copy of `data`; null for absent data.
  static std::shared_ptr<MediaContent> withImageData(const std::optional<std::vector<uint8_t>>& data);
  static std::shared_ptr<MediaContent> withVideoData(const std::optional<std::vector<uint8_t>>& data);

  // A copy of the bytes.
  std::vector<uint8_t> getContent() const { return content_; }
  // The bytes themselves, without a copy; valid as long as this object.
  std::span<const uint8_t> contentView() const { return content_; }
  const std::optional<MediaType>& getMediaType() const { return mediaType_; }
  // Whether there is a kind and at least one byte.
  bool hasContent() const { return mediaType_.has_value() && !content_.empty(); }

 private:
  const std::vector<uint8_t> content_;
  const std::optional<MediaType> mediaType_;
};

}  // namespace tellovant::sdk::internal::mediaupload

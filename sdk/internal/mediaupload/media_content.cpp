/*
 * Builds media objects that own their bytes, so the caller's buffer is needed only during the
 * call.
 */
#include "sdk/internal/mediaupload/media_content.h"

namespace tellovant::sdk::internal::mediaupload {

MediaContent::MediaContent(std::span<const uint8_t> content, std::optional<MediaType> mediaType)
    : content_(content.begin(), content.end()), mediaType_(mediaType) {}

// Absent data gives null, but present data of zero bytes gives an object whose hasContent() is
// false.
std::shared_ptr<MediaContent> MediaContent::withImageData(const std::optional<std::vector<uint8_t>>& data) {
  return data ? std::make_shared<MediaContent>(*data, MediaType::IMAGE) : nullptr;
}

std::shared_ptr<MediaContent> MediaContent::withVideoData(const std::optional<std::vector<uint8_t>>& data) {
  return data ? std::make_shared<MediaContent>(*data, MediaType::VIDEO) : nullptr;
}

}  // namespace tellovant::sdk::internal::mediaupload

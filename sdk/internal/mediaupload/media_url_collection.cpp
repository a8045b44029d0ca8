/*
 * Looks up URLs by format key, with a shortcut for images.
 */
#include "sdk/internal/mediaupload/media_url_collection.h"

#include <utility>

namespace tellovant::sdk::internal::mediaupload {

MediaUrlCollection::MediaUrlCollection(UrlMap urlMap) : urlMap_(std::move(urlMap)) {}

std::optional<std::string> MediaUrlCollection::getImageUrl() const {
  // A lone "gif" entry is returned here as the image, while "gif" and "mp4" together give none.
  if (urlMap_.size() == 1) return urlMap_.begin()->second;
  return urlOf(KEY_IMAGE);
}

std::optional<std::string> MediaUrlCollection::urlOf(std::string_view key) const {
  // The map is keyed by std::string and its find takes no string_view, hence the copy.
  auto entry = urlMap_.find(std::string(key));
  if (entry == urlMap_.end()) return std::nullopt;
  return entry->second;
}

}  // namespace tellovant::sdk::internal::mediaupload

/*
 * Holds a session's upload settings: the URL and size limit are fixed at construction and need no
 * lock, while the chunk sizes can change and are guarded by the mutex.
 */
#include "sdk/internal/core/media_upload_settings.h"

#include <utility>

namespace tellovant::sdk::internal::core {

// Only an absent limit is replaced by the default; a zero is kept as given.
MediaUploadSettings::MediaUploadSettings(std::optional<std::string> uploadUrl,
                                         std::optional<int64_t> uploadFileSizeLimit)
    : uploadUrl_(std::move(uploadUrl)),
      uploadFileSizeLimit_(uploadFileSizeLimit.value_or(DEFAULT_UPLOAD_FILESIZE_LIMIT)) {}

void MediaUploadSettings::setUploadChunkSize(std::string_view networkKey, std::optional<int64_t> size) {
  std::lock_guard lock(mutex_);
  uploadChunkSizeSettings_.insert_or_assign(std::string(networkKey), size);
}

int32_t MediaUploadSettings::getUploadChunkSize(std::string_view networkKey) const {
  std::lock_guard lock(mutex_);
  auto entry = uploadChunkSizeSettings_.find(std::string(networkKey));
  // A size stored as absent answers like an unknown key, but a stored 0 is returned as 0.
  if (entry == uploadChunkSizeSettings_.end() || !entry->second) return DEFAULT_UPLOAD_CHUNK_SIZE;
  // Keeps the low 32 bits: 4294967298 (2^32 + 2) comes back as 2.
  return static_cast<int32_t>(static_cast<uint32_t>(*entry->second));
}

}  // namespace tellovant::sdk::internal::core

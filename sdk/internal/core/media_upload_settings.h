// Where and how media are uploaded in the current session, as the authentication reply grants it: the
// upload endpoint, the size limit and the chunk size per kind of network. Built once from the reply
// and then shared; every method is safe to call from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tellovant::sdk::internal::core {

class MediaUploadSettings {
 public:
  // Network keys of the chunk sizes.
  static constexpr std::string_view UPLOAD_SIZE_WIFI = "WIFI";
  static constexpr std::string_view UPLOAD_SIZE_LTE = "LTE";
  static constexpr std::string_view UPLOAD_SIZE_3G = "3G";
  static constexpr std::string_view UPLOAD_SIZE_OTHER = "OTHER";
  // Retries of a failed upload transfer, and attempts of the readiness poll after an upload.
  static constexpr int32_t UPLOAD_RETRY_COUNT = 2;
  static constexpr int32_t READY_CHECK_RETRY_COUNT = 5;

  // An absent limit means the default of 10 MiB.
  MediaUploadSettings(std::optional<std::string> uploadUrl, std::optional<int64_t> uploadFileSizeLimit);
  MediaUploadSettings(const MediaUploadSettings&) = delete;
  MediaUploadSettings& operator=(const MediaUploadSettings&) = delete;

  const std::optional<std::string>& getUploadUrl() const { return uploadUrl_; }
  // The largest upload, in bytes.
  int64_t getUploadFileSizeLimit() const { return uploadFileSizeLimit_; }

  // Stores the chunk size for a network key; an absent size is stored as such.
  void setUploadChunkSize(std::string_view networkKey, std::optional<int64_t> size);
  // The size stored under the key cut to its low 32 bits, or 512000 when none is stored.
  int32_t getUploadChunkSize(std::string_view networkKey) const;

 private:
  static constexpr int64_t DEFAULT_UPLOAD_FILESIZE_LIMIT = 10485760;
  static constexpr int32_t DEFAULT_UPLOAD_CHUNK_SIZE = 512000;

  const std::optional<std::string> uploadUrl_;
  const int64_t uploadFileSizeLimit_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::optional<int64_t>> uploadChunkSizeSettings_;  // guarded by mutex_
};

}  // namespace tellovant::sdk::internal::core

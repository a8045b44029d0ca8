// Uploads media for the media-upload step, implemented by the platform layer. The upload goes to the
// session's upload URL with the metadata entries named below, is retried and then polled until the
// server reports the media ready. execute returns at once and raises nothing; the callback is called
// exactly once, possibly on another thread. Safe to call from any thread.
#pragma once

#include <memory>
#include <string_view>

#include "sdk/callback.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/internal/mediaupload/media_url_collection.h"
#include "sdk/internal/mediaupload/purpose.h"

namespace tellovant::sdk::internal::core {

class MediaUploader {
 public:
  // Keys of the upload's metadata.
  static constexpr std::string_view METADATA_KEY_PURPOSE = "purpose";
  static constexpr std::string_view METADATA_KEY_OWNER = "owner";
  static constexpr std::string_view METADATA_KEY_SDK_VERSION = "sdk_version";
  static constexpr std::string_view METADATA_KEY_OS_VERSION = "os_version";
  static constexpr std::string_view METADATA_KEY_PLATFORM = "platform";
  static constexpr std::string_view METADATA_KEY_CONNECTION_TYPE = "network_type";
  static constexpr std::string_view METADATA_KEY_APP = "app";

  virtual ~MediaUploader() = default;

  // Uploads the content and later calls onSuccess with the URLs of the ready media, or onFailure with
  // a TellovantException carrying a media-upload error code.
  virtual void execute(std::shared_ptr<mediaupload::MediaContent> content, mediaupload::Purpose purpose,
                       std::shared_ptr<Callback<std::shared_ptr<mediaupload::MediaUrlCollection>>> callback) = 0;
};

}  // namespace tellovant::sdk::internal::core

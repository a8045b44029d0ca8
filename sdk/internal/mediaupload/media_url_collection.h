// The URLs of an uploaded media by format key ("jpg", "gif", "mp4"), as the server reports them once
// the media is ready. Immutable; safe to share between threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tellovant::sdk::internal::mediaupload {

class MediaUrlCollection {
 public:
  using UrlMap = std::unordered_map<std::string, std::string>;

  static constexpr std::string_view KEY_IMAGE = "jpg";
  static constexpr std::string_view KEY_GIF = "gif";
  static constexpr std::string_view KEY_MP4 = "mp4";

  explicit MediaUrlCollection(UrlMap urlMap);

  // The only URL when the collection holds exactly one, whatever its key; else the "jpg" one, or none.
  std::optional<std::string> getImageUrl() const;
  std::optional<std::string> getGifUrl() const { return urlOf(KEY_GIF); }
  std::optional<std::string> getMp4Url() const { return urlOf(KEY_MP4); }

 private:
  std::optional<std::string> urlOf(std::string_view key) const;

  const UrlMap urlMap_;
};

}  // namespace tellovant::sdk::internal::mediaupload

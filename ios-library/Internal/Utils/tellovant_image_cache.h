// The on-disk image cache: one PNG file per image URL in the app's Caches folder, named by the
// lower-case hexadecimal SHA-1 of the URL's UTF-8 bytes followed by ".png". Nothing expires; files stay
// until removed. The file operations run on the platform's global queue; every callback is given only
// when not empty and runs on the main thread. Thread-safe.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hostkit/error.h"
#include "hostkit/image.h"

namespace tellovant::ios {

class TellovantImageCache {
 public:
  static constexpr std::string_view ERROR_DOMAIN = "TellovantImageCacheDomain";
  static constexpr std::string_view ERROR_NOT_LOADED = "ImageCouldNotBeLoaded";

  using ImageBlock = std::function<void(std::shared_ptr<const hostkit::Image>)>;
  using SuccessBlock = std::function<void()>;
  // Receives the error, or none where the failure has no error object.
  using FailureBlock = std::function<void(const std::optional<hostkit::Error>&)>;

  TellovantImageCache() = delete;

  // <Caches>/<name>.png.
  static std::filesystem::path filePathToCacheForImageName(std::string_view name);
  // The file that holds the image of `url`.
  static std::filesystem::path filePathForUrl(std::string_view url);
  // Whether the image of `url` is on disk; false for an empty text. Touches the file system: not for
  // the main thread.
  static bool isImageInCache(std::string_view url);

  // Reads the image of `url`: success with it, or failure with the ImageCouldNotBeLoaded error when
  // it is not on disk or is no image.
  static void loadImageFromCacheWithName(std::string url, ImageBlock success, FailureBlock failure);
  // Writes `image` as PNG to the file of `url`, atomically: success once written, failure (without an
  // error object) when not. Nothing at all, no callback either, for a null image or an empty URL.
  static void saveImageInCache(std::shared_ptr<const hostkit::Image> image, std::string url, SuccessBlock success,
                               FailureBlock failure);
  // Removes the file of `url`: failure with the removal's error, else success (also when there was no
  // file or the URL is empty).
  static void removeImageFromCacheWithName(std::string url, SuccessBlock success, FailureBlock failure);
  // Removes every file of this cache (40 hexadecimal digits and ".png") at the top of the Caches
  // folder: failure with the last removal error when any failed, else success.
  static void clearCacheWithSuccess(SuccessBlock success, FailureBlock failure);

  // What the disk operations share, run on the caller's thread; the asynchronous forms above call them.
  static std::shared_ptr<const hostkit::Image> readImage(std::string_view url);
  static bool writeImage(const hostkit::Image& image, std::string_view url);

  static hostkit::Error notLoadedError() { return {std::string(ERROR_DOMAIN), 0, std::string(ERROR_NOT_LOADED)}; }
};

}  // namespace tellovant::ios

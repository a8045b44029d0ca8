// Helpers the whole platform layer uses: the null test made before calling any host or core block and
// the hop onto the main thread; image fetching through a memory cache, the disk cache and downloads;
// the platform's errors; filling the placeholders of an invite text; mapping arrays. Thread-safe.
//
// Images are only ever downloaded from http and https URLs, by a background worker, never on the
// caller's thread; a download stops at MAX_IMAGE_BYTES. Every image callback is given only when not
// empty and runs on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "hostkit/cache.h"
#include "hostkit/error.h"
#include "hostkit/image.h"

namespace tellovant::ios {

class TellovantUtils {
 public:
  static constexpr std::string_view ERROR_DOMAIN = "TellovantUtils";
  static constexpr std::string_view ERROR_NOT_DOWNLOADED = "Could not download image";
  // The largest image body downloaded.
  static constexpr size_t MAX_IMAGE_BYTES = 10 * 1024 * 1024;
  // The pixel bytes the memory cache keeps at most.
  static constexpr size_t MEMORY_CACHE_BYTES = 48 * 1024 * 1024;

  using ImageBlock = std::function<void(std::shared_ptr<const hostkit::Image>)>;
  using FailureBlock = std::function<void(const std::optional<hostkit::Error>&)>;
  using DataBlock = std::function<void(const std::vector<uint8_t>&)>;

  TellovantUtils() = delete;

  // Whether `block` can be called (is not empty); a place that would call an empty block skips it.
  template <class Signature>
  static bool isValidBlock(const std::function<Signature>& block) {
    return static_cast<bool>(block);
  }

  // The image of `url`: from the memory cache, else from the disk cache, else downloaded (and then
  // kept in both). A URL that is not http or https fails at once without being looked up.
  static void imageWithURL(std::string url, ImageBlock success, FailureBlock failure);
  // The image of `url` from the disk cache, kept in the memory cache when found.
  static void imageFromPersistedCacheWithURL(std::string url, ImageBlock success, FailureBlock failure);
  // The image of `url` downloaded: answered 200 with a body that is an image, which is then kept in
  // both caches. Anything else fails with the transport error, or "Could not download image".
  static void downloadImageWithURL(std::string url, ImageBlock success, FailureBlock failure);
  // The body of `url` (an http or https URL answered 200, at most MAX_IMAGE_BYTES), downloaded without
  // caching; anything else fails as downloadImageWithURL does.
  static void dataWithURL(std::string url, DataBlock success, FailureBlock failure);
  // The process-wide memory cache of images by URL.
  static hostkit::Cache<const hostkit::Image>& imageMemoryCache();

  // `error`, or when none the "TellovantUtils" error "Could not download image".
  static hostkit::Error createErrorWithError(const std::optional<hostkit::Error>& error);

  // `text` with its placeholders filled: "[USER_NAME]" by the current user's display name unless the
  // user is anonymous, "[APP_PACKAGE_NAME]" by the bundle identifier, then `additionalTags`, which
  // replace those two when they name them. The text is read once from left to right: at each position
  // the tags are tried in alphabetical order, and a filled-in value is never read again. Values are
  // percent-encoded (urlEncode) when `encode` is set. Whitespace and line breaks are trimmed from both
  // ends.
  static std::string stringWithTagsReplaced(std::string_view text, bool encode,
                                            const std::map<std::string, std::string>& additionalTags);
};

// Runs `block` on the main thread: at once, before returning, when called there; otherwise queued on
// the main queue without waiting. An empty block does nothing.
void runOnMainThread(std::function<void()> block);

// A new list of `block`'s result for each element, in order.
template <class T, class Block>
auto mapObjectsUsingBlock(const std::vector<T>& objects, Block&& block) {
  std::vector<std::decay_t<std::invoke_result_t<Block&, const T&>>> mapped;
  mapped.reserve(objects.size());
  for (const auto& object : objects) mapped.push_back(block(object));
  return mapped;
}

// For each element that is a C (the ones that answer `method`), the result of calling it; the others
// are left out.
template <class T, class C, class R>
std::vector<std::decay_t<R>> mapObjectsUsingSelector(const std::vector<std::shared_ptr<T>>& objects,
                                                     R (C::*method)() const) {
  std::vector<std::decay_t<R>> mapped;
  for (const auto& object : objects) {
    if (const auto* answering = dynamic_cast<const C*>(object.get())) mapped.push_back((answering->*method)());
  }
  return mapped;
}

}  // namespace tellovant::ios

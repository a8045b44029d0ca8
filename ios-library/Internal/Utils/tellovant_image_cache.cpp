/*
 * Keeps images as PNG files whose names are computed from the URL, so no index is needed to find
 * one again. The methods that take callbacks queue their work on the global queue, use the
 * synchronous readImage and writeImage or remove files there, and pass the outcome to answer,
 * which brings the callback to the main thread. No lock spans these steps, so a file can vanish
 * between the check for it and the read.
 */
#include "ios-library/Internal/Utils/tellovant_image_cache.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <system_error>
#include <utility>

#include "hostkit/app_container.h"
#include "hostkit/file_manager.h"
#include "hostkit/global_queue.h"
#include "ios-library/Internal/Utils/tellovant_utils.h"
#include "sdk/internal/core/util/digest.h"

namespace tellovant::ios {

namespace fs = std::filesystem;

namespace {

hostkit::Error errorOf(const std::error_code& code, const fs::path& path) {
  return {"NSCocoaErrorDomain", code.value(), code.message() + ": " + path.filename().string()};
}

// The size test comes first because it makes begin() + 40 a valid position: 40 digits plus the 4
// characters of ".png" are 44. A file of the app's own such as "photo.png" has 9 and is left
// alone.
bool isCacheFileName(const std::string& name) {
  return name.size() == 44 && name.ends_with(".png") &&
         std::all_of(name.begin(), name.begin() + 40, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Args is deduced from the block alone, since decay_t hides it in the other parameters. The values
// are taken decayed, so the queued lambda owns them even where the block takes a reference, and
// they outlive the worker's task.
template <class... Args>
void answer(std::function<void(Args...)> block, std::decay_t<Args>... args) {
  if (!TellovantUtils::isValidBlock(block)) return;
  runOnMainThread([block = std::move(block), ... args = std::move(args)]() { block(args...); });
}

}  // namespace

fs::path TellovantImageCache::filePathToCacheForImageName(std::string_view name) {
  return hostkit::AppContainer::current()->cachesDirectory() / (std::string(name) + ".png");
}

fs::path TellovantImageCache::filePathForUrl(std::string_view url) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(url.data()), url.size());
  return filePathToCacheForImageName(sdk::internal::core::util::Digest::sha1Hex(bytes));
}

bool TellovantImageCache::isImageInCache(std::string_view url) {
  if (url.empty()) return false;
  std::error_code ignored;
  // The error_code overload turns a failing lookup into false instead of an exception.
  return fs::is_regular_file(filePathForUrl(url), ignored);
}

std::shared_ptr<const hostkit::Image> TellovantImageCache::readImage(std::string_view url) {
  if (!isImageInCache(url)) return nullptr;
  const auto bytes = hostkit::FileManager::readIfExists(filePathForUrl(url));
  // Covers a file removed since the check above.
  if (!bytes) return nullptr;
  return hostkit::Image::imageWithData(std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
}

bool TellovantImageCache::writeImage(const hostkit::Image& image, std::string_view url) {
  const auto png = image.pngRepresentation();
  if (!png) return false;
  try {
    // The octal mode 0600 lets only the file's owner read and write it.
    hostkit::FileManager::writeAtomically(filePathForUrl(url),
                                          std::string_view(reinterpret_cast<const char*>(png->data()), png->size()),
                                          0600);
    return true;
  } catch (const std::exception&) {
    // A failed write becomes false here, so the exception doesn't escape into the queued task of
    // saveImageInCache.
    return false;
  }
}

void TellovantImageCache::loadImageFromCacheWithName(std::string url, ImageBlock success, FailureBlock failure) {
  hostkit::GlobalQueue::defaultPriority().async(
      [url = std::move(url), success = std::move(success), failure = std::move(failure)]() mutable {
        if (auto image = readImage(url)) {
          answer(std::move(success), std::move(image));
        } else {
          answer(std::move(failure), std::optional(notLoadedError()));
        }
      });
}

void TellovantImageCache::saveImageInCache(std::shared_ptr<const hostkit::Image> image, std::string url,
                                           SuccessBlock success, FailureBlock failure) {
  if (!image || url.empty()) return;
  hostkit::GlobalQueue::defaultPriority().async([image = std::move(image), url = std::move(url),
                                                 success = std::move(success), failure = std::move(failure)]() mutable {
    if (writeImage(*image, url)) {
      answer(std::move(success));
    } else {
      // writeImage reports only a bool, so there is no error to hand on.
      answer(std::move(failure), std::optional<hostkit::Error>());
    }
  });
}

void TellovantImageCache::removeImageFromCacheWithName(std::string url, SuccessBlock success, FailureBlock failure) {
  hostkit::GlobalQueue::defaultPriority().async(
      [url = std::move(url), success = std::move(success), failure = std::move(failure)]() mutable {
        if (!url.empty()) {
          const auto path = filePathForUrl(url);
          std::error_code error;
          fs::remove(path, error);
          // fs::remove sets no error for a file that doesn't exist, which is why removing an
          // uncached image ends in success.
          if (error) {
            answer(std::move(failure), std::optional(errorOf(error, path)));
            return;
          }
        }
        answer(std::move(success));
      });
}

void TellovantImageCache::clearCacheWithSuccess(SuccessBlock success, FailureBlock failure) {
  hostkit::GlobalQueue::defaultPriority().async([success = std::move(success), failure = std::move(failure)]() mutable {
    std::optional<hostkit::Error> lastError;
    std::error_code error;
    const auto folder = hostkit::AppContainer::current()->cachesDirectory();
    // When the folder can't be opened, the iterator equals the end iterator: the loop is skipped
    // and error is reported after it.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      if (!isCacheFileName(entry.path().filename().string())) continue;
      std::error_code removal;
      fs::remove(entry.path(), removal);
      // A failed removal doesn't stop the sweep. With three files of which the second fails, the
      // first and third are still removed and failure gets the second's error.
      if (removal) lastError = errorOf(removal, entry.path());
    }
    if (error) lastError = errorOf(error, folder);
    if (lastError) {
      answer(std::move(failure), std::move(lastError));
    } else {
      answer(std::move(success));
    }
  });
}

}  // namespace tellovant::ios

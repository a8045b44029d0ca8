/*
 * Fetches images and raw data over HTTP, with a memory and a disk cache for images, and fills tags
 * in texts. imageWithURL looks in memory on the caller's thread, then moves to the global queue
 * for the disk and at last the network; whatever is found there is also put into memory, so a
 * later request can end sooner. The helpers succeed and fail close the image paths and bring the
 * callbacks to the main thread. stringWithTagsReplaced uses none of this: it draws on the current
 * user, the main bundle and the caller's own tags.
 */
#include "ios-library/Internal/Utils/tellovant_utils.h"

#include <span>
#include <utility>

#include "hostkit/bundle.h"
#include "hostkit/global_queue.h"
#include "hostkit/http_client.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "ios-library/Internal/Utils/tellovant_image_cache.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "ios-library/Internal/Utils/url_encoding.h"
#include "sdk/usermanagement/user_management_user_repo.h"

namespace tellovant::ios {

namespace {

using ImagePtr = std::shared_ptr<const hostkit::Image>;

// The block is captured by copy because the reference may be gone by the time the main queue runs
// the lambda.
void succeed(const TellovantUtils::ImageBlock& success, ImagePtr image) {
  if (!TellovantUtils::isValidBlock(success)) return;
  runOnMainThread([success, image = std::move(image)] { success(image); });
}

void fail(const TellovantUtils::FailureBlock& failure, hostkit::Error error) {
  if (!TellovantUtils::isValidBlock(failure)) return;
  runOnMainThread([failure, error = std::move(error)] { failure(error); });
}

// Weighs an image by its decoded pixels, not its PNG size, as those are what the memory cache
// holds: a small file with a large picture counts in full.
size_t costOf(const hostkit::Image& image) { return image.rgba().size(); }

// The disk cache's image of `url`, kept in memory when found; on the caller's thread.
ImagePtr readFromDisk(const std::string& url) {
  auto image = TellovantImageCache::readImage(url);
  if (image) TellovantUtils::imageMemoryCache().setObject(url, image, costOf(*image));
  return image;
}

// The body of a 200 answer to a GET of `url`, at most MAX_IMAGE_BYTES; none for another status, with
// `transportError` set when there was no answer. On the caller's (background) thread.
std::optional<std::string> fetchBody(const std::string& url, std::optional<hostkit::Error>& transportError) {
  try {
    hostkit::HttpClient client;
    client.keepResponseBodies(TellovantUtils::MAX_IMAGE_BYTES);
    auto response = client.send("GET", url, {});
    // Another status falls through to nullopt with transportError still unset, which lets callers
    // tell a refused answer from no answer.
    if (response.status == 200) return std::move(response.body);
  } catch (const std::exception& error) {
    transportError = hostkit::Error{std::string(hostkit::HttpClient::ERROR_DOMAIN), 0, error.what()};
  }
  return std::nullopt;
}

// Downloads the image of `url` on the caller's (background) thread and answers.
void download(const std::string& url, const TellovantUtils::ImageBlock& success,
              const TellovantUtils::FailureBlock& failure) {
  std::optional<hostkit::Error> transportError;
  ImagePtr image;
  if (const auto body = fetchBody(url, transportError)) {
    image = hostkit::Image::imageWithData(std::span(reinterpret_cast<const uint8_t*>(body->data()), body->size()));
  }
  // Reached both when no body came and when the body is no image. In the second case, as for a
  // status other than 200, transportError is empty and createErrorWithError supplies the general
  // not-downloaded error.
  if (!image) {
    fail(failure, TellovantUtils::createErrorWithError(transportError));
    return;
  }
  TellovantUtils::imageMemoryCache().setObject(url, image, costOf(*image));
  // The result is ignored: the image is already in hand, so a failed disk write still ends in
  // success and only costs a later download.
  TellovantImageCache::writeImage(*image, url);
  succeed(success, std::move(image));
}

hostkit::Error refusedSchemeError() {
  return {std::string(TellovantUtils::ERROR_DOMAIN), 0, "Only http and https images are downloaded"};
}

// The current user's display name, unless there is no user yet or the user is anonymous (has no auth
// identity).
std::optional<std::string> currentUserName() {
  struct Dependencies {
    std::shared_ptr<sdk::usermanagement::UserManagementUserRepo> userManagementRepo;
  } dependencies;
  try {
    TellovantInjection::inject(dependencies, TellovantDependencies<Dependencies>{tellovantProperty(
                                                 "userManagementRepo", &Dependencies::userManagementRepo)});
  } catch (const std::exception& error) {
    // Having no user to inject is an expected state here, hence the Debug level; the name tag is
    // then simply not offered.
    TellovantLog::log<TellovantUtils>(TellovantLogLevel::Debug, "currentUserName",
                                      "No current user to name in an invite: %s", std::string(error.what()));
    return std::nullopt;
  }
  const auto user = dependencies.userManagementRepo ? dependencies.userManagementRepo->getPrivateUser() : nullptr;
  if (!user || user->getAuthIdentities().empty()) return std::nullopt;
  return user->getDisplayName();
}

// A fixed set of six ASCII characters, so trimming doesn't depend on the locale as std::isspace
// would.
bool isLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

void runOnMainThread(std::function<void()> block) {
  // Calling an empty std::function throws, and here that would happen later on the main thread,
  // far from the caller.
  if (!TellovantUtils::isValidBlock(block)) return;
  hostkit::MainQueue::main().perform(std::move(block));
}

hostkit::Cache<const hostkit::Image>& TellovantUtils::imageMemoryCache() {
  // Never destroyed, so tasks still running on the global queue at exit can go on using it.
  static auto& cache = *new hostkit::Cache<const hostkit::Image>(MEMORY_CACHE_BYTES);  // never destroyed
  return cache;
}

hostkit::Error TellovantUtils::createErrorWithError(const std::optional<hostkit::Error>& error) {
  if (error) return *error;
  return {std::string(ERROR_DOMAIN), 0, std::string(ERROR_NOT_DOWNLOADED)};
}

void TellovantUtils::imageWithURL(std::string url, ImageBlock success, FailureBlock failure) {
  // Comes before the cache lookups, so a URL with another scheme fails at once, whatever the
  // caches hold.
  if (!hostkit::HttpClient::isHttpUrl(url)) {
    fail(failure, refusedSchemeError());
    return;
  }
  // A hit in memory needs no file access and skips the global queue, yet the callback still goes
  // through runOnMainThread.
  if (auto image = imageMemoryCache().objectForKey(url)) {
    succeed(success, std::move(image));
    return;
  }
  hostkit::GlobalQueue::defaultPriority().async(
      [url = std::move(url), success = std::move(success), failure = std::move(failure)] {
        // The separate check tells "not stored" from "stored but unreadable". Only the second is
        // logged, and the download that follows writes the file anew.
        if (TellovantImageCache::isImageInCache(url)) {
          if (auto image = readFromDisk(url)) {
            succeed(success, std::move(image));
            return;
          }
          TellovantLog::log<TellovantUtils>(TellovantLogLevel::Debug, "imageWithURL:success:failure:",
                                            "Image of %s was not found in the cache, error: %s", url,
                                            TellovantImageCache::notLoadedError().description);
        }
        download(url, success, failure);
      });
}

// Never goes to the network, so the scheme isn't checked. The memory cache isn't consulted either,
// though an image found on disk is added to it.
void TellovantUtils::imageFromPersistedCacheWithURL(std::string url, ImageBlock success, FailureBlock failure) {
  hostkit::GlobalQueue::defaultPriority().async(
      [url = std::move(url), success = std::move(success), failure = std::move(failure)] {
        if (auto image = readFromDisk(url)) {
          succeed(success, std::move(image));
        } else {
          fail(failure, TellovantImageCache::notLoadedError());
        }
      });
}

void TellovantUtils::downloadImageWithURL(std::string url, ImageBlock success, FailureBlock failure) {
  if (!hostkit::HttpClient::isHttpUrl(url)) {
    fail(failure, refusedSchemeError());
    return;
  }
  // Reads neither cache, but download stores its result in both, so this also refreshes an image
  // that was cached before.
  hostkit::GlobalQueue::defaultPriority().async(
      [url = std::move(url), success = std::move(success), failure = std::move(failure)] {
        download(url, success, failure);
      });
}

void TellovantUtils::dataWithURL(std::string url, DataBlock success, FailureBlock failure) {
  if (!hostkit::HttpClient::isHttpUrl(url)) {
    fail(failure, refusedSchemeError());
    return;
  }
  hostkit::GlobalQueue::defaultPriority().async(
      [url = std::move(url), success = std::move(success), failure = std::move(failure)] {
        std::optional<hostkit::Error> transportError;
        auto body = fetchBody(url, transportError);
        if (!body) {
          fail(failure, createErrorWithError(transportError));
          return;
        }
        // Tested here rather than left to runOnMainThread, because the wrapping lambda is never
        // empty; it also saves copying the body for nobody.
        if (!isValidBlock(success)) return;
        runOnMainThread([success, data = std::vector<uint8_t>(body->begin(), body->end())] { success(data); });
      });
}

std::string TellovantUtils::stringWithTagsReplaced(std::string_view text, bool encode,
                                                   const std::map<std::string, std::string>& additionalTags) {
  std::map<std::string, std::string> tags;
  if (auto userName = currentUserName()) tags["[USER_NAME]"] = std::move(*userName);
  if (auto identifier = hostkit::Bundle::mainBundle()->bundleIdentifier()) {
    tags["[APP_PACKAGE_NAME]"] = std::move(*identifier);
  }
  // Assigned last, so a caller's value for "[USER_NAME]" or "[APP_PACKAGE_NAME]" overrides the
  // built-in one.
  for (const auto& [tag, value] : additionalTags) tags[tag] = value;
  // An empty tag would match at every position and advance pos by 0, so the loop below would never
  // end.
  std::erase_if(tags, [](const auto& entry) { return entry.first.empty(); });

  std::string filled;
  filled.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    // The map is sorted, so when one tag is the start of another the shorter wins: with tags "ab"
    // and "abc", the text "abcd" has "ab" replaced and "cd" kept.
    const auto match = std::find_if(tags.begin(), tags.end(),
                                    [&](const auto& entry) { return text.substr(pos).starts_with(entry.first); });
    if (match == tags.end()) {
      filled.push_back(text[pos++]);
      continue;
    }
    // Only the value is encoded, not the text around it. Since pos moves through text and not
    // filled, inserted values aren't searched again: a user named "[APP_PACKAGE_NAME]" stays as
    // written.
    filled.append(encode ? urlEncode(match->second) : match->second);
    pos += match->first.size();
  }
  const auto first = std::find_if_not(filled.begin(), filled.end(), isLineSpace);
  const auto last = std::find_if_not(filled.rbegin(), filled.rend(), isLineSpace).base();
  // For a result of nothing but spaces, first is the end and last the beginning, so the test
  // yields an empty string instead of an invalid range. " hi " becomes "hi".
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace tellovant::ios

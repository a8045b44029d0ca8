/*
 * Copies values between the public interface's containers and images and the forms the core takes.
 * The image helpers work on the PNG bytes the image keeps, so upload, comparison and hash rest on
 * the same content. The last two functions pass a wrapper's plain values on to the referrer store
 * and the event tracker.
 */
#include "ios-library/Internal/Extensions/tellovant_conversions.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/invites/referrer_parameters.h"

namespace tellovant::ios {

namespace {

template <class Collection>
std::string jsonOf(const Collection& collection, const char* fallback) {
  try {
    // One text that is not UTF-8 makes dump throw, and the fallback then replaces the whole
    // collection, not just that entry.
    return nlohmann::json(collection).dump();
  } catch (const nlohmann::json::exception&) {
    return fallback;
  }
}

}  // namespace

std::unordered_map<std::string, std::string> asHashMap(const TellovantDictionary& dictionary) {
  return {dictionary.begin(), dictionary.end()};
}

std::string toJson(const TellovantDictionary& dictionary) { return jsonOf(dictionary, "{}"); }

std::string toJson(const TellovantIds& array) { return jsonOf(array, "[]"); }

std::optional<std::vector<uint8_t>> toCoreByteArray(const std::shared_ptr<const Image>& image) {
  if (!image) return std::nullopt;
  // Returns a copy, so the caller's bytes do not depend on the image's lifetime.
  return image->pngData();
}

std::shared_ptr<sdk::internal::mediaupload::MediaContent> sharedMediaContent(
    const std::shared_ptr<const Image>& image) {
  return sdk::internal::mediaupload::MediaContent::withImageData(toCoreByteArray(image));
}

bool isEqualToImage(const std::shared_ptr<const Image>& image, const std::shared_ptr<const Image>& other) {
  // Checks only the left side, as the method itself answers false for a null right side; two null
  // images are therefore unequal.
  return image && image->isEqualToImage(other);
}

uint64_t hashOfImage(const std::shared_ptr<const Image>& image) {
  if (!image || !image->pngData()) return 0;
  const auto& bytes = *image->pngData();
  // The view reads the bytes in place and carries their size, so a zero byte inside the PNG does
  // not end it.
  return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void storeReferrer(sdk::invites::ReferrerStore& store, const std::string& referrer, int64_t sourceOrdinal) {
  const auto source = sdk::invites::ReferrerSource::fromOrdinal(sourceOrdinal);
  // An unknown ordinal, such as 3, throws before the store is touched.
  if (!source) {
    throw sdk::internal::core::exception::IllegalArgumentException("Unknown referrer source " +
                                                                   std::to_string(sourceOrdinal));
  }
  store.storeReferrer(*source, {{std::string(sdk::invites::ReferrerParameters::SOURCE_URL), referrer}});
}

void trackAnalyticsEvent(sdk::internal::analytics::AnalyticsEventTracker& tracker, std::optional<std::string> eventName,
                         const TellovantDictionary& eventProperties) {
  // The properties are a new object filled from the dictionary, so later changes to the caller's
  // dictionary do not reach the tracker.
  tracker.trackAnalyticsEvent(std::move(eventName),
                              std::make_shared<sdk::internal::analytics::AnalyticsEvent::Properties>(
                                  eventProperties.begin(), eventProperties.end()));
}

}  // namespace tellovant::ios

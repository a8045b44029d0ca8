// The small conversions at the border between the core's values and the public interface's: lists and
// maps (the core's absent values are left out of what the host receives), JSON text of the host's
// collections, images as their bytes for the core, and the wrapper entry points that let a runtime
// wrapper feed analytics with plain values. Elements, keys and values are copied as they are; only the
// container changes. Stateless; thread-safe.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <tellovant/image.h>
#include <tellovant/types.h>

#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/mediaupload/media_content.h"
#include "sdk/invites/referrer_store.h"

namespace tellovant::ios {

// The list as the host receives it when "no list" and "an empty list" must differ: none when empty.
template <class T>
std::optional<std::vector<T>> asNSArray(const std::vector<T>& list) {
  if (list.empty()) return std::nullopt;
  return list;
}

// The core's list as the host receives it: no list gives an empty one.
template <class T>
std::vector<T> arrayWithCoreList(const std::optional<std::vector<T>>& list) {
  return list ? *list : std::vector<T>{};
}

// A core map as a dictionary: every entry, except those whose value is absent.
template <class Map>
TellovantDictionary dictionaryWithCoreMap(const Map& map) {
  TellovantDictionary dictionary;
  for (const auto& [key, value] : map) {
    if constexpr (std::same_as<std::remove_cvref_t<decltype(value)>, std::optional<std::string>>) {
      if (value) dictionary.emplace(key, *value);
    } else {
      dictionary.emplace(key, value);
    }
  }
  return dictionary;
}

// The dictionary as the core's map.
std::unordered_map<std::string, std::string> asHashMap(const TellovantDictionary& dictionary);

// Compact JSON text of the collection; "{}" or "[]" when it cannot be written as JSON (a text that is
// not UTF-8).
std::string toJson(const TellovantDictionary& dictionary);
std::string toJson(const TellovantIds& array);

// The image's PNG representation as the core's byte array; none without an image (or one that cannot be
// encoded).
std::optional<std::vector<uint8_t>> toCoreByteArray(const std::shared_ptr<const Image>& image);
// The image as media content to upload; null without an image.
std::shared_ptr<sdk::internal::mediaupload::MediaContent> sharedMediaContent(const std::shared_ptr<const Image>& image);
// Whether both are images with the same PNG representation; false when either is missing.
bool isEqualToImage(const std::shared_ptr<const Image>& image, const std::shared_ptr<const Image>& other);
// A hash of the image's PNG representation (0 for none), so that equal images hash alike.
uint64_t hashOfImage(const std::shared_ptr<const Image>& image);

// The wrapper entry points (<tellovant/wrapper_entry_points.h>) on the components they use.
// Stores `referrer` (a link text) as the referrer of the source with that ordinal (0 deep link,
// 1 Google Play, 2 Facebook). Another ordinal raises IllegalArgumentException.
void storeReferrer(sdk::invites::ReferrerStore& store, const std::string& referrer, int64_t sourceOrdinal);
// Tracks an event of that name with the dictionary as its properties.
void trackAnalyticsEvent(sdk::internal::analytics::AnalyticsEventTracker& tracker, std::optional<std::string> eventName,
                         const TellovantDictionary& eventProperties);

}  // namespace tellovant::ios

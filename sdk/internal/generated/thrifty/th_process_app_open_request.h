// The app-open request: the device's fingerprint and the referrers known on it. Two of its maps are
// keyed by enums, which travel as their i32 values.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_app_open_key.h"
#include "sdk/internal/generated/thrifty/th_app_open_source.h"
#include "sdk/internal/generated/thrifty/th_fingerprint.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Combines a nested fingerprint, a single referrer and link, and maps that hold referrer details
// by source. The single referrer and the referrers map are separate members, and setting one does
// not change the other.
struct THProcessAppOpenRequest : Record<THProcessAppOpenRequest> {
  std::optional<THFingerprint> fingerprint;
  std::optional<std::string> referrer;
  std::optional<std::string> deepLinkUrl;
  // Test the held value, not just the optional: an optional that holds false still converts to
  // true.
  std::optional<bool> isNewInstall;
  // Holds at most one string for each source. The standard library supplies the hash for enum
  // keys, so no hash type is named.
  std::optional<std::unordered_map<THAppOpenSource, std::string>> referrers;
  // The outer key picks the source and the inner key the item. Using operator[] to look up a
  // source that is absent adds an empty inner map for it, so use find() for reads.
  std::optional<std::unordered_map<THAppOpenSource, std::unordered_map<THAppOpenKey, std::string>>> referrerData;
  std::optional<std::unordered_map<std::string, std::string>> deviceInfo;

  static constexpr auto fields() {
    return std::tuple{field<1, &THProcessAppOpenRequest::fingerprint>("fingerprint"),
                      field<2, &THProcessAppOpenRequest::referrer>("referrer"),
                      field<3, &THProcessAppOpenRequest::deepLinkUrl>("deepLinkUrl"),
                      field<4, &THProcessAppOpenRequest::isNewInstall>("isNewInstall"),
                      field<5, &THProcessAppOpenRequest::referrers>("referrers"),
                      field<6, &THProcessAppOpenRequest::referrerData>("referrerData"),
                      field<7, &THProcessAppOpenRequest::deviceInfo>("deviceInfo")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

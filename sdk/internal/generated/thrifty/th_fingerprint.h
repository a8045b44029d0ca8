// The device's description for matching an app open to an invite link; id 8 is no field.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Describes the device in nine optional texts, the screen measures included, so numbers have to be
// formatted before they are stored here.
struct THFingerprint : Record<THFingerprint> {
  // Comparing these measures as texts is not comparing numbers: "1080" and "1080.0" differ, and
  // "900" sorts after "1080".
  std::optional<std::string> screenWidth;
  std::optional<std::string> screenHeight;
  std::optional<std::string> devicePixelRatio;
  std::optional<std::string> osName;
  std::optional<std::string> osVersion;
  std::optional<std::string> userAgent;
  std::optional<std::string> deviceBrand;
  std::optional<std::string> deviceModel;
  std::optional<std::string> ip;

  // Position and id agree up to deviceBrand, the 7th with id 7; then deviceModel is the 8th with
  // id 9 and ip the 9th with id 10. Closing the gap would change both ids.
  static constexpr auto fields() {
    return std::tuple{field<1, &THFingerprint::screenWidth>("screenWidth"),
                      field<2, &THFingerprint::screenHeight>("screenHeight"),
                      field<3, &THFingerprint::devicePixelRatio>("devicePixelRatio"),
                      field<4, &THFingerprint::osName>("osName"),
                      field<5, &THFingerprint::osVersion>("osVersion"),
                      field<6, &THFingerprint::userAgent>("userAgent"),
                      field<7, &THFingerprint::deviceBrand>("deviceBrand"),
                      field<9, &THFingerprint::deviceModel>("deviceModel"),
                      field<10, &THFingerprint::ip>("ip")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

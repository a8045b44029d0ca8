// The authentication reply: session id, user, server time, platform settings, application info and
// media upload settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_app_platform_properties.h"
#include "sdk/internal/generated/thrifty/th_application_info.h"
#include "sdk/internal/generated/thrifty/th_private_user.h"
#include "sdk/internal/generated/thrifty/th_upload_chunk_size.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Bundles what a client receives when its session opens, nesting the user, platform settings,
// application info and chunk sizes by value. Each part is optional on its own, so the presence of
// a session id does not imply that a user or upload settings are present.
struct THSdkAuthResponse : Record<THSdkAuthResponse> {
  std::optional<std::string> sessionId;
  std::optional<THPrivateUser> user;
  // The type fixes no unit for this number.
  std::optional<int64_t> serverTime;
  std::optional<THAppPlatformProperties> appPlatformProperties;
  // Read the held value after checking for presence, since an optional holding false converts to
  // true.
  std::optional<bool> firstSession;
  std::optional<THApplicationInfo> applicationInfo;
  std::optional<std::string> uploadEndpoint;
  // Two levels can be unset: first this struct, then the chosen size inside it, such as wifi.
  std::optional<THUploadChunkSize> uploadChunkSize;
  // The 64-bit type allows limits above 2147483647 bytes, which an int32_t could not hold.
  std::optional<int64_t> uploadFileSizeLimit;

  static constexpr auto fields() {
    // Only sessionId is marked secret in this list. The password inside user is marked by the
    // field list of THPrivateUser.
    return std::tuple{field<1, &THSdkAuthResponse::sessionId>("sessionId", kSecret),
                      field<2, &THSdkAuthResponse::user>("user"),
                      field<3, &THSdkAuthResponse::serverTime>("serverTime"),
                      field<4, &THSdkAuthResponse::appPlatformProperties>("appPlatformProperties"),
                      field<5, &THSdkAuthResponse::firstSession>("firstSession"),
                      field<6, &THSdkAuthResponse::applicationInfo>("applicationInfo"),
                      field<7, &THSdkAuthResponse::uploadEndpoint>("uploadEndpoint"),
                      field<8, &THSdkAuthResponse::uploadChunkSize>("uploadChunkSize"),
                      field<9, &THSdkAuthResponse::uploadFileSizeLimit>("uploadFileSizeLimit")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

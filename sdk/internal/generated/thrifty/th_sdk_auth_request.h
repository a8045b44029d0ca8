// The authentication request that opens a session; the password is secret.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_super_properties.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Carries the credentials beside a nested THSuperProperties. That nested struct has its own appId
// and userId, and nothing here copies the outer values into it.
struct THSdkAuthRequest : Record<THSdkAuthRequest> {
  std::optional<std::string> appId;
  std::optional<std::string> userId;
  std::optional<std::string> password;
  std::optional<THSuperProperties> sessionProperties;

  static constexpr auto fields() {
    // Field 3 carries the kSecret argument; keep it if the entry is moved or renamed.
    return std::tuple{field<1, &THSdkAuthRequest::appId>("appId"),
                      field<2, &THSdkAuthRequest::userId>("userId"),
                      field<3, &THSdkAuthRequest::password>("password", kSecret),
                      field<4, &THSdkAuthRequest::sessionProperties>("sessionProperties")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// One login identity of a user at an identity provider; the access token is secret.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THIdentity : Record<THIdentity> {
  std::optional<std::string> provider;
  std::optional<std::string> providerId;
  std::optional<std::string> accessToken;

  static constexpr auto fields() {
    return std::tuple{field<1, &THIdentity::provider>("provider"),
                      field<2, &THIdentity::providerId>("providerId"),
                      field<3, &THIdentity::accessToken>("accessToken", kSecret)};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

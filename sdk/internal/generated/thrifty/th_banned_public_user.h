// A public user with the expiry of a ban. Part of the API; the SDK does not use it.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THBannedPublicUser : Record<THBannedPublicUser> {
  std::optional<THPublicUser> user;
  std::optional<int64_t> banExpiry;

  static constexpr auto fields() {
    return std::tuple{field<1, &THBannedPublicUser::user>("user"),
                      field<2, &THBannedPublicUser::banExpiry>("banExpiry")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

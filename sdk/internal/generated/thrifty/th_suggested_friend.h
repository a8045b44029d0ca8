// A suggested friend and the number of friends shared with the current user.
#pragma once

#include <cstdint>
#include <optional>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_public_user.h"

namespace tellovant::sdk::internal::generated::thrifty {

struct THSuggestedFriend : Record<THSuggestedFriend> {
  std::optional<THPublicUser> user;
  std::optional<int32_t> mutualFriends;

  static constexpr auto fields() {
    return std::tuple{field<1, &THSuggestedFriend::user>("user"),
                      field<2, &THSuggestedFriend::mutualFriends>("mutualFriends")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

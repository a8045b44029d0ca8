// A new invite link and its token.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "sdk/internal/generated/thrifty/record.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Carries the link and its token as two separate optionals; the type allows one without the other,
// so a caller has to test each before use.
struct THCreateTokenResponse : Record<THCreateTokenResponse> {
  std::optional<std::string> url;
  std::optional<std::string> token;

  static constexpr auto fields() {
    return std::tuple{field<1, &THCreateTokenResponse::url>("url"),
                      field<2, &THCreateTokenResponse::token>("token")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

// The request for a new invite link.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_invite_type.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Names the channel, the kind of link and the link's parameters; THCreateTokenResponse is the
// matching record for the resulting link and token.
struct THCreateTokenRequest : Record<THCreateTokenRequest> {
  std::optional<std::string> providerId;
  // Leave this empty when no type is meant: a value-initialised THInviteType{} is 0, which matches
  // no constant, as they start at 1.
  std::optional<THInviteType> type;
  std::optional<std::unordered_map<std::string, std::string>> linkParams;

  static constexpr auto fields() {
    return std::tuple{field<1, &THCreateTokenRequest::providerId>("providerId"),
                      field<2, &THCreateTokenRequest::type>("type"),
                      field<3, &THCreateTokenRequest::linkParams>("linkParams")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

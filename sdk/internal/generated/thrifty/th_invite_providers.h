// The app's default invite content and its invite channels.
#pragma once

#include <optional>
#include <tuple>
#include <vector>

#include "sdk/internal/generated/thrifty/record.h"
#include "sdk/internal/generated/thrifty/th_invite_content.h"
#include "sdk/internal/generated/thrifty/th_invite_provider.h"

namespace tellovant::sdk::internal::generated::thrifty {

// Joins the default invite content with the list of channels, each of which may carry an
// inviteContent of its own.
struct THInviteProviders : Record<THInviteProviders> {
  std::optional<THInviteContent> defaultInviteContent;
  // Test for presence before iterating: an absent and an empty list both offer no channel, but an
  // absent one must not be dereferenced.
  std::optional<std::vector<THInviteProvider>> providers;

  static constexpr auto fields() {
    return std::tuple{field<1, &THInviteProviders::defaultInviteContent>("defaultInviteContent"),
                      field<2, &THInviteProviders::providers>("providers")};
  }
};

}  // namespace tellovant::sdk::internal::generated::thrifty

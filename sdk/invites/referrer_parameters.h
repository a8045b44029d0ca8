// The keys of a referrer's parameters, as referrers are persisted and sent with the app-open request.
// Each is the name of the wire key it converts to (THAppOpenKey), taken from the wire enum itself.
#pragma once

#include <string_view>

#include "sdk/internal/generated/thrifty/th_app_open_key.h"

namespace tellovant::sdk::invites {

struct ReferrerParameters {
  ReferrerParameters() = delete;

  // The link text of a deep link or of a deferred app link.
  static constexpr std::string_view SOURCE_URL = internal::generated::thrifty::WireEnum<
      internal::generated::thrifty::THAppOpenKey>::name(internal::generated::thrifty::THAppOpenKey::Url);
  // Install-referrer data of another platform's app store.
  static constexpr std::string_view GOOGLE_PLAY_INSTALL_BEGIN_TIMESTAMP =
      internal::generated::thrifty::WireEnum<internal::generated::thrifty::THAppOpenKey>::name(
          internal::generated::thrifty::THAppOpenKey::InstallBeginTimestamp);
  static constexpr std::string_view GOOGLE_PLAY_REFERRER_CLICK_TIMESTAMP =
      internal::generated::thrifty::WireEnum<internal::generated::thrifty::THAppOpenKey>::name(
          internal::generated::thrifty::THAppOpenKey::ReferrerClickTimestamp);
};

}  // namespace tellovant::sdk::invites

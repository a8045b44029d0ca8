// Provider ids of the identity providers the library knows by name. Any other text names a custom
// provider.
#pragma once

#include <string_view>

namespace tellovant::sdk::usermanagement {

class AuthIdentityProviderIds {
 public:
  AuthIdentityProviderIds() = delete;

  static constexpr std::string_view FACEBOOK = "facebook";
  static constexpr std::string_view GOOGLE_PLUS = "googleplus";
  static constexpr std::string_view GOOGLE_PLAY = "googleplay";
};

}  // namespace tellovant::sdk::usermanagement

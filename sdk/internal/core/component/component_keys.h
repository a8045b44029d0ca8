// The names of named components (ComponentResolver keys "<type>#<name>").
#pragma once

#include <string_view>

namespace tellovant::sdk::internal::core::component {

struct ComponentKeys {
  ComponentKeys() = delete;

  // A text-to-text map of device information; optional, nothing is registered under it on this platform.
  static constexpr std::string_view DEVICE_INFO = "device_info";
  // A boolean: the app's push environment is the development one.
  static constexpr std::string_view IOS_SANDBOX = "ios_sandbox";
  // The list of invite-channel ids whose plugins handle the app's lifecycle themselves.
  static constexpr std::string_view CHANNELS_IDS_HANDLING_LIFECYCLE = "channels_handling_lifecycle";
  // The list of URL schemes, besides http and https, that an opened push may open: the app's own.
  static constexpr std::string_view OPEN_URL_SCHEMES = "open_url_schemes";
};

}  // namespace tellovant::sdk::internal::core::component

// The texts that name the platform an install came from, as the server reports them for a referred
// user (ReferredUser::getInstallPlatform). Constants only.
#pragma once

#include <string_view>

namespace tellovant::sdk::invites {

struct InstallPlatform {
  InstallPlatform() = delete;

  static constexpr std::string_view ANDROID = "Android";
  static constexpr std::string_view IOS = "iOS";
  static constexpr std::string_view API = "API";
  static constexpr std::string_view WEB_ANDROID = "Web_Android";
  static constexpr std::string_view WEB_IOS = "Web_iOS";
  static constexpr std::string_view WEB_DESKTOP = "Web_Desktop";
  static constexpr std::string_view DESKTOP_WINDOWS = "Desktop_Windows";
  static constexpr std::string_view DESKTOP_MAC = "Desktop_Mac";
  static constexpr std::string_view DESKTOP_LINUX = "Desktop_Linux";
  static constexpr std::string_view OTHER = "Other";
};

}  // namespace tellovant::sdk::invites

// The entries of the host app's settings file that the library reads (MetaDataReader), each
// "tellovant.sdk." and a name. The comments give the kind and the answer when the app lacks the entry.
#pragma once

#include <string_view>

namespace tellovant::sdk::internal::core {

struct MetaDataKey {
  MetaDataKey() = delete;

  // Text, none by default: the app id, when the host passes none to initialisation.
  static constexpr std::string_view APP_ID = "tellovant.sdk.AppId";
  // Bool, default true: initialise automatically at app launch.
  static constexpr std::string_view AUTO_INIT_SDK = "tellovant.sdk.AutoInitSdk";
  // Bool, default true: register for push after initialisation, a user reset and a user switch.
  static constexpr std::string_view AUTO_REGISTER_FOR_PUSH = "tellovant.sdk.AutoRegisterForPush";
  // Bool, default false: log everything.
  static constexpr std::string_view DEBUG_MODE = "tellovant.sdk.DebugMode";
  // Not read on this platform.
  static constexpr std::string_view NOTIFICATION_ICON = "tellovant.sdk.NotificationIcon";
  static constexpr std::string_view LARGE_NOTIFICATION_ICON = "tellovant.sdk.LargeNotificationIcon";
  // Bool, default false: show the library's notifications while the app is in the foreground.
  static constexpr std::string_view SHOW_NOTIFICATION_IN_FOREGROUND = "tellovant.sdk.ShowNotificationInForeground";
  // Text, default "NATIVE": the runtime the library runs under.
  static constexpr std::string_view SDK_RUNTIME = "tellovant.sdk.Runtime";
  // Text, default "": the runtime's version and the wrapper's version.
  static constexpr std::string_view SDK_RUNTIME_VERSION = "tellovant.sdk.RuntimeVersion";
  static constexpr std::string_view SDK_WRAPPER_VERSION = "tellovant.sdk.WrapperVersion";
  // Read by nothing in the library; exported for the sibling UI library.
  static constexpr std::string_view UI_CONFIG_FILE = "tellovant.sdk.UiConfigurationFile";
  // Not read on this platform.
  static constexpr std::string_view NOTIFICATIONS_CHANNEL_NAME = "tellovant.sdk.NotificationsChannelName";
  static constexpr std::string_view NOTIFICATIONS_CHANNEL_DESCRIPTION =
      "tellovant.sdk.NotificationsChannelDescription";
};

}  // namespace tellovant::sdk::internal::core

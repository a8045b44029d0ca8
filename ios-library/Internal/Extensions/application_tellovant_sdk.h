// The library's additions to the application (its category on the platform's application object): the
// load step that registers the library's components and exchanges the application's "setDelegate:",
// the installation of the app-delegate hooks (<tellovant/app_delegate_hooks.h>) on the class of the
// first non-empty delegate, and opening a URL with a result. The hooked class is kept with the
// application's class, so each app life hooks once. Call on the main thread.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "hostkit/application.h"

namespace tellovant::ios {

class ApplicationTellovantSDK {
 public:
  // The method that takes the place of "setDelegate:" (and, after the exchange, names the original).
  static constexpr hostkit::Selector<void(std::shared_ptr<hostkit::Object>)> SET_TELLOVANT_SDK_APPLICATION_DELEGATE{
      "setTellovantSDKApplicationDelegate:"};
  // The library's own method, added to the hooked delegate class.
  static constexpr hostkit::Selector<bool(const std::optional<hostkit::Url>&, const std::optional<std::string>&,
                                          const std::any&)>
      TELLOVANT_HANDLE_OPEN_URL{"TellovantHandleOpenURL:sourceApplication:annotation:"};

  // The names under which the hooked class keeps the app's own implementations.
  static constexpr hostkit::Selector<bool(hostkit::Application&, const hostkit::LaunchOptions&)>
      ORIGINAL_DID_FINISH_LAUNCHING{"application:appOriginalDidFinishLaunchingWithOptions:"};
  static constexpr hostkit::Selector<bool(hostkit::Application&, const hostkit::Url&,
                                          const std::optional<std::string>&, const std::any&)>
      ORIGINAL_OPEN_URL{"application:appOriginalOpenURL:sourceApplication:annotation:"};
  static constexpr hostkit::Selector<bool(hostkit::Application&, const hostkit::UserActivity&,
                                          hostkit::ApplicationDelegate::RestorationHandler)>
      ORIGINAL_CONTINUE_USER_ACTIVITY{"application:appOriginalContinueUserActivity:restorationHandler:"};
  static constexpr hostkit::Selector<void(hostkit::Application&, const std::vector<uint8_t>&)>
      ORIGINAL_DID_REGISTER_FOR_REMOTE_NOTIFICATIONS{
          "application:appOriginalDidRegisterForRemoteNotificationsWithDeviceToken:"};
  static constexpr hostkit::Selector<void(hostkit::Application&, const hostkit::Error&)>
      ORIGINAL_DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS{
          "application:appOriginalDidFailToRegisterForRemoteNotificationsWithError:"};
  static constexpr hostkit::Selector<void(hostkit::Application&, const hostkit::NotificationPayload&)>
      ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION{"application:appOriginalDidReceiveRemoteNotification:"};
  static constexpr hostkit::Selector<void(hostkit::Application&, const hostkit::NotificationPayload&,
                                          hostkit::ApplicationDelegate::FetchCompletionHandler)>
      ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH{
          "application:appOriginalDidReceiveRemoteNotification:fetchCompletionHandler:"};
  static constexpr hostkit::Selector<void(hostkit::Application&)> ORIGINAL_DID_BECOME_ACTIVE{
      "originalApplicationDidBecomeActive:"};
  static constexpr hostkit::Selector<void(hostkit::Application&)> ORIGINAL_WILL_RESIGN_ACTIVE{
      "originalApplicationWillResignActive:"};

  ApplicationTellovantSDK() = delete;

  // The load step: registers the library's components (a new app life starts without a bridge), then
  // exchanges the application's "setDelegate:" for SET_TELLOVANT_SDK_APPLICATION_DELEGATE. Nothing when
  // it ran for this application already.
  static void load(hostkit::Application& application);
  // Installs the hooks on `delegateClass`, in the order of the table (system versions below 8 get no
  // user-activity hook).
  static void installHooks(hostkit::Class& delegateClass);
  // The class that got the hooks in this app life, or null.
  static std::shared_ptr<hostkit::Class> hookedDelegateClass(const hostkit::Application& application);

  // Whether the library opens `url` for the app: its scheme is http, https or one the app allows
  // (appOpenableUrlSchemes).
  static bool mayOpenURL(const hostkit::Url& url);
  // Opens `url` through the application: `success` when it was opened, `cancel` when not or when
  // mayOpenURL refuses it. Each block only when given; on the application's
  // "openURL:options:completionHandler:" when it answers it (the answer comes later, on the main queue),
  // else on "openURL:" (at once).
  static void tv_openURL(hostkit::Application& application, const hostkit::Url& url, std::function<void()> success,
                         std::function<void()> cancel);

  // The host setting "tellovant.sdk.AutoInitSdk" (default true).
  static bool shouldAutoInitSdk();
  // Hands a remote notification's payload to the library: a push of the library that is not silent is
  // tracked as opened when the application is inactive and as received when it is active (nothing in
  // the background); answers whether the push was the library's.
  static bool handleRemoteNotification(const hostkit::NotificationPayload& payload);
};

}  // namespace tellovant::ios

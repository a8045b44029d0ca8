// How the library attaches itself to the host app. Give libraryImage() to the application, which loads
// it before the app's own code:
//
//   auto application = hostkit::Application::create({tellovant::libraryImage()});
//   application->setDelegate(appDelegate);  // the library hooks the delegate's class here
//   application->launch(options);           // initialises the library unless the app's settings say no
//
// Loading registers the library's components and exchanges the application's "setDelegate:" for the
// library's. When the app sets its first non-empty delegate, the library installs the hook functions
// below on that delegate's class (for every instance of it, once per app life): each hook does the
// library's part and runs the app's own implementation of the same method, kept under an alias. At
// launch the app's method runs first; on open-URL, user-activity and becoming active or inactive the
// library's part runs first, and the open-URL and user-activity answers are those of both, ORed.
//
// Which hooks and push paths apply follows the system version (hostkit::Device::systemVersion, which a
// host sets with a DeviceProfile): from version 10 on pushes come through the user-notification center
// and the plain remote-notification method is left alone; below version 8 user activities are not hooked.
//
// An app may also use the hook functions as its own implementations of the delegate methods. They are
// called on the main thread, as the application calls the delegate.
#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hostkit/application.h>

namespace tellovant {

// The library's image, whose load step the application runs once, before the app's code.
hostkit::LibraryImage libraryImage();

// The hook functions, each with the signature of the delegate method's implementation.
bool TellovantDidFinishLaunchingWithOptions(hostkit::Object& self, std::string_view selector,
                                            hostkit::Application& application, const hostkit::LaunchOptions& options);
bool TellovantOpenURL(hostkit::Object& self, std::string_view selector, hostkit::Application& application,
                      const hostkit::Url& url, const std::optional<std::string>& sourceApplication,
                      const std::any& annotation);
bool TellovantContinueUserActivity(hostkit::Object& self, std::string_view selector, hostkit::Application& application,
                                   const hostkit::UserActivity& userActivity,
                                   hostkit::ApplicationDelegate::RestorationHandler restorationHandler);
void TellovantDidRegisterForRemoteNotificationsWithDeviceToken(hostkit::Object& self, std::string_view selector,
                                                               hostkit::Application& application,
                                                               const std::vector<uint8_t>& deviceToken);
void TellovantDidFailToRegisterForRemoteNotificationWithError(hostkit::Object& self, std::string_view selector,
                                                              hostkit::Application& application,
                                                              const hostkit::Error& error);
void TellovantSDKDidReceiveRemoteNotification(hostkit::Object& self, std::string_view selector,
                                              hostkit::Application& application,
                                              const hostkit::NotificationPayload& payload);
void TellovantSDKDidReceiveRemoteNotificationWithFetchCompletionHandler(
    hostkit::Object& self, std::string_view selector, hostkit::Application& application,
    const hostkit::NotificationPayload& payload, hostkit::ApplicationDelegate::FetchCompletionHandler completionHandler);
// The library's handling of a URL the app was opened with (`source`: the source application, or the
// activity type of a user activity): a link whose query holds "tello_vant_id", or a web page continued
// from the browser with a path below the root, goes to the referral attribution; answers whether it did.
bool TellovantHandleOpenURL(hostkit::Object& self, std::string_view selector, const std::optional<hostkit::Url>& url,
                            const std::optional<std::string>& source, const std::any& annotation);
void TellovantApplicationDidBecomeActive(hostkit::Object& self, std::string_view selector,
                                         hostkit::Application& application);
void TellovantApplicationWillResignActive(hostkit::Object& self, std::string_view selector,
                                          hostkit::Application& application);

}  // namespace tellovant

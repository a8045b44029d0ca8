/*
 * Puts the library between the platform and the app's delegate by exchanging methods at run time.
 * load exchanges the application's delegate setter; the first non-null delegate set after that has
 * its class hooked by installHooks, with the rows of hookTable. A hook does the library's part and
 * reaches the app's own implementation through its alias. URL hooks meet in TellovantHandleOpenURL
 * and push hooks in handleRemoteNotification. The class kept under HOOKED_CLASS_KEY, guarded by
 * hookLock, records that the installation is done.
 */
#include "ios-library/Internal/Extensions/application_tellovant_sdk.h"

#include <tellovant/app_delegate_hooks.h>
#include <tellovant/tellovant_sdk.h>

#include <exception>
#include <mutex>
#include <span>
#include <utility>

#include "hostkit/device.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"
#include "ios-library/Internal/Extensions/notification_container_remote_notification.h"
#include "ios-library/Internal/Injection/dependency_injection_helper.h"
#include "ios-library/Internal/Utils/tellovant_log.h"
#include "ios-library/Internal/Utils/tellovant_url_schemes.h"
#include "ios-library/Internal/Utils/url_encoding.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "sdk/internal/core/exception/throwable.h"
#include "sdk/internal/core/meta_data_key.h"
#include "sdk/internal/core/util/digest.h"
#include "sdk/internal/core/util/url_schemes.h"

namespace tellovant {

namespace {

using hostkit::Application;
using hostkit::ApplicationDelegate;
using hostkit::Object;
using hostkit::Url;
using ios::ApplicationTellovantSDK;
using ios::TellovantLog;
using ios::TellovantLogLevel;
using SDK = ios::ApplicationTellovantSDK;

// A query parameter of this name marks a URL as a referral link, whatever its value.
constexpr std::string_view REFERRAL_LINK_KEY = "tello_vant_id";

// The key under which the application's class keeps the hooked delegate class.
constexpr char HOOKED_CLASS_KEY = 0;

// A function-local static is created on first use, so the lock is ready whatever the order in
// which static objects are initialised.
std::mutex& hookLock() {
  static std::mutex lock;
  return lock;
}

template <class... A>
void log(unsigned level, const Object& self, std::string_view selector, std::string_view format,
         const A&... arguments) {
  TellovantLog::logWithLevel(level, self.getClass()->name(), selector, format, arguments...);
}

// Runs one of the library's steps of a hook. What it raises is logged, so the app's own code still runs.
template <class Step>
void guarded(const Object& self, std::string_view selector, Step&& step) {
  try {
    step();
  } catch (...) {
    log(TellovantLogLevel::Error, self, selector, "%@",
        sdk::internal::core::exception::toStringOf(std::current_exception()));
  }
}

// TellovantHandleOpenURL through the delegate when it answers it (the hooked class does), else directly.
bool handleOpenURL(Object& self, const std::optional<Url>& url, const std::optional<std::string>& source,
                   const std::any& annotation = {}) {
  if (self.respondsToSelector(SDK::TELLOVANT_HANDLE_OPEN_URL.name)) {
    return self.send(SDK::TELLOVANT_HANDLE_OPEN_URL, url, source, annotation);
  }
  return TellovantHandleOpenURL(self, SDK::TELLOVANT_HANDLE_OPEN_URL.name, url, source, annotation);
}

// One row of the hook table: the delegate method, the alias that keeps the app's own implementation
// (empty for the library's own method) and the hook.
struct Hook {
  std::string_view selector;
  std::string_view alias;
  hostkit::Class::ImplementationPtr implementation;
};

// The signature comes from the selector, so a hook function that does not convert to the
// selector's Function type fails to compile.
template <class R, class... A>
Hook hook(const hostkit::Selector<R(A...)>& selector, std::string_view alias,
          typename hostkit::Selector<R(A...)>::Function function) {
  return Hook{selector.name, alias, hostkit::Class::makeImplementation<R, A...>(std::move(function))};
}

std::vector<Hook> hookTable() {
  std::vector<Hook> hooks;
  hooks.push_back(hook(ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS, SDK::ORIGINAL_DID_FINISH_LAUNCHING.name,
                       TellovantDidFinishLaunchingWithOptions));
  hooks.push_back(hook(ApplicationDelegate::OPEN_URL, SDK::ORIGINAL_OPEN_URL.name, TellovantOpenURL));
  // The same version bound applies in the launch hook, which reads the user activity dictionary
  // only from version 8 on.
  if (hostkit::Device::systemVersionIsAtLeast("8")) {
    hooks.push_back(hook(ApplicationDelegate::CONTINUE_USER_ACTIVITY, SDK::ORIGINAL_CONTINUE_USER_ACTIVITY.name,
                         TellovantContinueUserActivity));
  }
  hooks.push_back(hook(ApplicationDelegate::DID_REGISTER_FOR_REMOTE_NOTIFICATIONS,
                       SDK::ORIGINAL_DID_REGISTER_FOR_REMOTE_NOTIFICATIONS.name,
                       TellovantDidRegisterForRemoteNotificationsWithDeviceToken));
  hooks.push_back(hook(ApplicationDelegate::DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS,
                       SDK::ORIGINAL_DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS.name,
                       TellovantDidFailToRegisterForRemoteNotificationWithError));
  hooks.push_back(hook(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION,
                       SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION.name, TellovantSDKDidReceiveRemoteNotification));
  hooks.push_back(hook(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH,
                       SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH.name,
                       TellovantSDKDidReceiveRemoteNotificationWithFetchCompletionHandler));
  // The empty alias says that there is no app implementation to keep. installHooks later takes the
  // presence of this method as the sign that a class is already hooked.
  hooks.push_back(hook(SDK::TELLOVANT_HANDLE_OPEN_URL, {}, TellovantHandleOpenURL));
  hooks.push_back(hook(ApplicationDelegate::DID_BECOME_ACTIVE, SDK::ORIGINAL_DID_BECOME_ACTIVE.name,
                       TellovantApplicationDidBecomeActive));
  hooks.push_back(hook(ApplicationDelegate::WILL_RESIGN_ACTIVE, SDK::ORIGINAL_WILL_RESIGN_ACTIVE.name,
                       TellovantApplicationWillResignActive));
  return hooks;
}

void setTellovantSDKApplicationDelegate(Object& self, std::string_view, std::shared_ptr<Object> delegate) {
  // A null delegate is passed on without hooking anything, so a real one set later still counts as
  // the first.
  if (delegate) {
    std::lock_guard guard(hookLock());
    auto& applicationClass = *self.getClass();
    // The mark sits on the application's class, so only the first delegate's class is hooked here;
    // a later delegate of another class is just passed on. The mark is set after installHooks, so
    // an exception there leaves it unset and the next delegate is tried again.
    if (!applicationClass.associatedObject(&HOOKED_CLASS_KEY)) {
      SDK::installHooks(*delegate->getClass());
      applicationClass.setAssociatedObject(&HOOKED_CLASS_KEY, delegate->getClass());
    }
  }
  // After the exchange this name runs the application's own "setDelegate:".
  self.send(SDK::SET_TELLOVANT_SDK_APPLICATION_DELEGATE, std::move(delegate));
}

}  // namespace

hostkit::LibraryImage libraryImage() { return hostkit::LibraryImage{"Tellovant", &ApplicationTellovantSDK::load}; }

bool TellovantDidFinishLaunchingWithOptions(Object& self, std::string_view selector, Application& application,
                                            const hostkit::LaunchOptions& options) {
  // Stays true when the app has no launch method, or only the one without options, whose result is
  // not used.
  bool answer = true;
  // The alias is answered where installHooks found an app implementation, and after the exchange
  // it runs that implementation. The other hooks use the same test before calling the app.
  if (self.respondsToSelector(SDK::ORIGINAL_DID_FINISH_LAUNCHING.name)) {
    answer = self.send(SDK::ORIGINAL_DID_FINISH_LAUNCHING, application, options);
  } else if (self.respondsToSelector(ApplicationDelegate::DID_FINISH_LAUNCHING.name)) {
    self.send(ApplicationDelegate::DID_FINISH_LAUNCHING, application);
  }
  // Comes after the app's own launch method, so what that method sets up is already in place, and
  // before the launch URL is handled.
  guarded(self, selector, [] {
    if (ApplicationTellovantSDK::shouldAutoInitSdk()) Tellovant::init();
  });
  // A launch URL takes precedence; the activity dictionary is looked at only when there is none.
  if (options.url) {
    handleOpenURL(self, options.url, options.sourceApplication);
  } else if (hostkit::Device::systemVersionIsAtLeast("8") && options.userActivityDictionary) {
    for (const auto& [key, value] : *options.userActivityDictionary) {
      // The dictionary holds values of several types, and only a UserActivity is of use here. Its
      // type is passed as the source, which TellovantHandleOpenURL compares with
      // TYPE_BROWSING_WEB.
      if (const auto* activity = std::get_if<hostkit::UserActivity>(&value)) {
        handleOpenURL(self, activity->webpageURL, activity->activityType);
      }
    }
  }
  return answer;
}

bool TellovantOpenURL(Object& self, std::string_view, Application& application, const Url& url,
                      const std::optional<std::string>& sourceApplication, const std::any& annotation) {
  bool handled = handleOpenURL(self, url, sourceApplication, annotation);
  if (self.respondsToSelector(SDK::ORIGINAL_OPEN_URL.name)) {
    // The app's method stands on the left of || so that it runs even when the library has already
    // handled the URL. One true from either side makes the answer true.
    handled = self.send(SDK::ORIGINAL_OPEN_URL, application, url, sourceApplication, annotation) || handled;
  }
  return handled;
}

bool TellovantContinueUserActivity(Object& self, std::string_view, Application& application,
                                   const hostkit::UserActivity& userActivity,
                                   ApplicationDelegate::RestorationHandler restorationHandler) {
  bool handled = handleOpenURL(self, userActivity.webpageURL, userActivity.activityType);
  if (self.respondsToSelector(SDK::ORIGINAL_CONTINUE_USER_ACTIVITY.name)) {
    // restorationHandler is meant for the app's method alone; the library does not call it. As
    // above, the order around || makes sure that the app's method runs.
    handled = self.send(SDK::ORIGINAL_CONTINUE_USER_ACTIVITY, application, userActivity,
                        std::move(restorationHandler)) ||
              handled;
  }
  return handled;
}

void TellovantDidRegisterForRemoteNotificationsWithDeviceToken(Object& self, std::string_view selector,
                                                               Application& application,
                                                               const std::vector<uint8_t>& deviceToken) {
  if (self.respondsToSelector(SDK::ORIGINAL_DID_REGISTER_FOR_REMOTE_NOTIFICATIONS.name)) {
    self.send(SDK::ORIGINAL_DID_REGISTER_FOR_REMOTE_NOTIFICATIONS, application, deviceToken);
  }
  // The server knows a device by the token's bytes in lower-case hexadecimal.
  const std::string token = sdk::internal::core::util::Digest::hex(deviceToken);
  // The result blocks may run after this function has returned, so they hold copies of both names
  // and not self or the string_view selector.
  const std::string className = self.getClass()->name();
  const std::string method(selector);
  guarded(self, selector, [&] {
    // Receives the hexadecimal text, while the app's method got the raw bytes: 0x0A 0xFF becomes
    // "0aff".
    Tellovant::registerOnPushServerWithToken(
        token,
        [className, method] {
          TellovantLog::logWithLevel(TellovantLogLevel::Debug, className, method,
                                     "Registered for push notifications successfully");
        },
        [className, method](const Error& error) {
          TellovantLog::logWithLevel(TellovantLogLevel::Warn, className, method,
                                     "Failed to register for push notifications, error: %@",
                                     error.localizedDescription());
        });
  });
}

void TellovantDidFailToRegisterForRemoteNotificationWithError(Object& self, std::string_view selector,
                                                              Application& application, const hostkit::Error& error) {
  // The app hears of the failure first; the library's own part is only the log entry.
  if (self.respondsToSelector(SDK::ORIGINAL_DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS.name)) {
    self.send(SDK::ORIGINAL_DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS, application, error);
  }
  log(TellovantLogLevel::Warn, self, selector, "Failed to register for push notifications, error: %@",
      error.description);
}

void TellovantSDKDidReceiveRemoteNotification(Object& self, std::string_view, Application& application,
                                              const hostkit::NotificationPayload& payload) {
  // From version 10 on the notification center brings pushes to the library.
  if (hostkit::Device::systemVersionIsAtLeast("10")) return;
  // The app's method sees only pushes that the library does not recognise; a recognised one ends
  // here.
  if (!ApplicationTellovantSDK::handleRemoteNotification(payload) &&
      self.respondsToSelector(SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION.name)) {
    self.send(SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION, application, payload);
  }
}

void TellovantSDKDidReceiveRemoteNotificationWithFetchCompletionHandler(
    Object& self, std::string_view, Application& application, const hostkit::NotificationPayload& payload,
    ApplicationDelegate::FetchCompletionHandler completionHandler) {
  // completionHandler is to be answered once: it is either moved into the app's fetch method,
  // followed by a return, or called at the end of this function.
  if (!ApplicationTellovantSDK::handleRemoteNotification(payload)) {
    if (self.respondsToSelector(SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH.name)) {
      // The app's own method answers the completion handler.
      self.send(SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH, application, payload,
                std::move(completionHandler));
      return;
    }
    // An app that has only the older method still gets the push. That method takes no completion
    // handler, so control goes on to the call below.
    if (self.respondsToSelector(SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION.name)) {
      self.send(SDK::ORIGINAL_DID_RECEIVE_REMOTE_NOTIFICATION, application, payload);
    }
  }
  // Reached when the library took the push or the app has no fetch method of its own, so the
  // system still gets an answer.
  if (completionHandler) completionHandler(hostkit::BackgroundFetchResult::NewData);
}

// Decides whether a URL is a referral link and, if so, gives it to referralDataFetcher. The result
// tells the calling hook whether the library claims the URL.
bool TellovantHandleOpenURL(Object& self, std::string_view selector, const std::optional<Url>& url,
                            const std::optional<std::string>& source, const std::any&) {
  // Without a source the URL is not examined at all, not even for the referral parameter.
  if (!source || source->empty()) return false;
  const std::optional<std::string> text = url ? std::optional(url->absoluteString()) : std::nullopt;
  log(TellovantLogLevel::Debug, self, selector, "App was opened using app = [%@], url = [%@]", *source, text);
  // The query is split first and each key and value decoded once, so an encoded "&" or "=" inside a
  // value never makes a parameter of its own.
  const auto parameters = text ? ios::urlQueryParameters(*text) : std::map<std::string, ios::QueryValue>();
  bool referral = parameters.contains(std::string(REFERRAL_LINK_KEY));
  // A web link opened through a browsing activity counts without the parameter when its path leads
  // somewhere: a last component "ab12" qualifies, while a last component "/" or an empty list does
  // not.
  if (!referral && url && hostkit::Device::systemVersionIsAtLeast("8") &&
      *source == hostkit::UserActivity::TYPE_BROWSING_WEB) {
    const auto components = url->pathComponents();
    referral = !components.empty() && components.back() != "/";
  }
  if (!referral) return false;
  // guarded only logs a failure, so the answer is true even when onResume raises: it says that the
  // link belongs to the library, not that processing succeeded.
  guarded(self, selector, [&] { ios::DependencyInjectionHelper().referralDataFetcher->onResume(text); });
  return true;
}

void TellovantApplicationDidBecomeActive(Object& self, std::string_view selector, Application& application) {
  // Each step has its own guarded call, so a failure in one stops neither the next step nor the
  // app's method below.
  guarded(self, selector, [] { Tellovant::trackApplicationDidBecomeActive(); });
  guarded(self, selector, [] { ios::DependencyInjectionHelper().sharedTellovant->onResume(); });
  // The same entry point that a referral link reaches, called here without a URL.
  guarded(self, selector, [] { ios::DependencyInjectionHelper().referralDataFetcher->onResume(std::nullopt); });
  if (self.respondsToSelector(SDK::ORIGINAL_DID_BECOME_ACTIVE.name)) {
    self.send(SDK::ORIGINAL_DID_BECOME_ACTIVE, application);
  }
}

void TellovantApplicationWillResignActive(Object& self, std::string_view selector, Application& application) {
  // As on becoming active, the library's steps run first and separately, and the app's method
  // follows whatever happens in them.
  guarded(self, selector, [] { Tellovant::applicationDidBecomeInactive(); });
  guarded(self, selector, [] { ios::DependencyInjectionHelper().referralDataFetcher->onPause(); });
  if (self.respondsToSelector(SDK::ORIGINAL_WILL_RESIGN_ACTIVE.name)) {
    self.send(SDK::ORIGINAL_WILL_RESIGN_ACTIVE, application);
  }
}

}  // namespace tellovant

namespace tellovant::ios {

void ApplicationTellovantSDK::load(Application& application) {
  auto& type = *application.getClass();
  // The added setter shows that this class has been through load. A second exchange would swap the
  // two implementations back and disconnect the library.
  if (type.instancesRespondToSelector(SET_TELLOVANT_SDK_APPLICATION_DELEGATE.name)) return;
  TellovantInternalHolder::restart();
  // The method has to exist before it can be exchanged. Afterwards the application's setter name
  // runs setTellovantSDKApplicationDelegate, and the added name runs the original setter.
  type.addMethod(SET_TELLOVANT_SDK_APPLICATION_DELEGATE, setTellovantSDKApplicationDelegate);
  type.exchangeImplementations(Application::SET_DELEGATE.name, SET_TELLOVANT_SDK_APPLICATION_DELEGATE.name);
}

void ApplicationTellovantSDK::installHooks(hostkit::Class& delegateClass) {
  // A class hooked in an earlier app life keeps its hooks; installing them again would undo them.
  if (delegateClass.instancesRespondToSelector(TELLOVANT_HANDLE_OPEN_URL.name)) return;
  for (const auto& entry : hookTable()) {
    // Where the app implements the method, the hook is added under the alias and the two are
    // exchanged: the selector then runs the hook and the alias the app's code.
    if (!entry.alias.empty() && delegateClass.instancesRespondToSelector(entry.selector)) {
      delegateClass.addMethod(entry.alias, entry.implementation);
      delegateClass.exchangeImplementations(entry.selector, entry.alias);
    } else {
      // Without an app implementation the hook takes the selector itself and no alias is added, so
      // the respondsToSelector test in the hook fails and nothing more is called.
      delegateClass.addMethod(entry.selector, entry.implementation);
    }
  }
}

std::shared_ptr<hostkit::Class> ApplicationTellovantSDK::hookedDelegateClass(const Application& application) {
  // Null until a non-null delegate has gone through the exchanged setter. The cast relies on that
  // setter storing a Class, and nothing else, under this key.
  return std::static_pointer_cast<hostkit::Class>(application.getClass()->associatedObject(&HOOKED_CLASS_KEY));
}

bool ApplicationTellovantSDK::mayOpenURL(const Url& url) {
  return sdk::internal::core::util::UrlSchemes::isOpenable(url.absoluteString(), appOpenableUrlSchemes());
}

void ApplicationTellovantSDK::tv_openURL(Application& application, const Url& url, std::function<void()> success,
                                         std::function<void()> cancel) {
  // Checked ahead of both ways of opening, so a refused URL reaches neither. The caller learns of
  // it through cancel before this function returns, and the log names the scheme but not the rest
  // of the URL.
  if (!mayOpenURL(url)) {
    TellovantLog::log<ApplicationTellovantSDK>(TellovantLogLevel::Warn, "tv_openURL:success:cancel:",
                                               "Refused to open a URL of scheme \"%@\"",
                                               url.scheme().value_or(""));
    if (cancel) cancel();
    return;
  }
  if (application.respondsToSelector(Application::OPEN_URL_WITH_OPTIONS.name)) {
    application.openURL(url, {}, [success = std::move(success), cancel = std::move(cancel)](bool opened) {
      const auto& block = opened ? success : cancel;
      if (block) block();
    });
    // Both blocks have been moved into the callback. Going on would open the URL a second time and
    // use the moved-from blocks.
    return;
  }
  // This older call gives its result directly, so the chosen block runs before tv_openURL returns.
  const auto& block = application.openURL(url) ? success : cancel;
  if (block) block();
}

bool ApplicationTellovantSDK::shouldAutoInitSdk() {
  // The fallback is true, so initialisation at launch is something an app has to switch off.
  return DependencyInjectionHelper().metaDataReader->getBoolean(sdk::internal::core::MetaDataKey::AUTO_INIT_SDK, true);
}

bool ApplicationTellovantSDK::handleRemoteNotification(const hostkit::NotificationPayload& payload) {
  const auto application = Application::sharedApplication();
  // Without a shared application the state counts as Background, for which nothing is tracked
  // below.
  const auto state = application ? application->applicationState() : Application::State::Background;
  const auto container = createFromRemoteNotificationDictionary(payload);
  // False tells the calling hook that the push is not the library's and may go to the app's own
  // method.
  if (!container) return false;
  if (!container->isSilent()) {
    // Inactive is counted as the user opening the app from the notification, Active as a push that
    // arrives while the app is in use. A silent push, or one in the background, is claimed without
    // being tracked here.
    if (state == Application::State::Inactive) {
      DependencyInjectionHelper().pushNotificationsController->trackNotificationClick(container);
    } else if (state == Application::State::Active) {
      DependencyInjectionHelper().pushNotificationsController->trackReceivedNotification(container);
    }
  }
  return true;
}

}  // namespace tellovant::ios

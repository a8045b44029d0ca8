// An app's life with the library loaded into it, against the emulator over real HTTP: the stand-in
// application loads the library, the app sets its delegate and launches with the app id in its
// Info.plist, and what the system plays then (a launch link, the device token, a tapped push, the app
// becoming active and inactive) reaches the server through the library's hooks.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tellovant/app_delegate_hooks.h>
#include <tellovant/tellovant.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/emulator_server.h"
#include "hostkit/application.h"
#include "hostkit/device.h"
#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "hostkit/url_opener.h"
#include "hostkit/user_notification_center.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "sdk/internal/analytics/analytics_dispatcher_impl.h"
#include "sdk/internal/core/component/pending_injector.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "tests/integration/emulator_endpoint.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/manual_scheduled_executor.h"
#include "tests/support/temporary_app_container.h"

namespace app_life_test {
// How many of the library's plain runtime errors (what a look-up of an unregistered component raises)
// this program has thrown, on any thread.
std::atomic<int> runtimeErrorsThrown{0};
}  // namespace app_life_test

// Every throw of this program passes here on its way to the C++ runtime's own __cxa_throw.
extern "C" void __cxa_throw(void* object, void* type, void (*destroy)(void*)) {
  if (*static_cast<const std::type_info*>(type) == typeid(tellovant::sdk::internal::core::exception::RuntimeException)) {
    ++app_life_test::runtimeErrorsThrown;
  }
  using Throw = void (*)(void*, void*, void (*)(void*));
  static const auto next = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  next(object, type, destroy);
  __builtin_unreachable();
}

namespace app_life_test {

using namespace tellovant;
using namespace std::chrono_literals;
using emulator::EmulatorServer;
using hostkit::Application;
using hostkit::ApplicationDelegate;
using hostkit::LaunchOptions;
using hostkit::NetworkReachability;
using hostkit::Object;
using hostkit::Url;
using hostkit::UserNotificationCenter;
using sdk::internal::core::LocalStorage;
using sdk::internal::core::LocalStorageKey;

const std::string kAppId(EmulatorServer::kDefaultAppId);

class AppLifeTest : public ::testing::Test {
 protected:
  AppLifeTest() {
    queue.bindToCurrentThread();
    queue.drain();
    // A system with the notification center and user activities.
    hostkit::DeviceProfile profile;
    profile.systemVersion = "16.0";
    hostkit::Device::setProfile(profile);
    NetworkReachability::setStatusOverride(NetworkReachability::Status::ReachableViaWiFi);
    server.start();
    center.setDelegate(nullptr);
    center.setAuthorizationAnswer(true);
  }
  ~AppLifeTest() override {
    queue.runUntil([] { return false; }, 50ms);
    application.reset();
    queue.drain();
    ios::TellovantInternalHolder::setFactory(nullptr);
    // The library's components go before the app container they keep their files in.
    resolver.reset();
    ios::TellovantInjector::defaultInjector().setComponentResolver(nullptr);
    center.setDelegate(nullptr);
    hostkit::UrlOpener::shared().reset();
    NetworkReachability::setStatusOverride(std::nullopt);
    hostkit::Device::setProfile({});
    server.stop();
  }

  // The app starts with `settings` in its Info.plist beside its bundle id and the app id: the application
  // loads the library, which is then pointed at the emulator, and the app sets its delegate, whose
  // launch method records its call.
  void startApp(const test_support::TemporaryAppContainer::InfoEntries& settings = {}) {
    auto info = settings;
    info.emplace("CFBundleIdentifier", std::string("com.example.applife"));
    info.emplace("tellovant.sdk.AppId", kAppId);
    app.emplace(info);
    application = Application::create({libraryImage()});
    resolver = ios::TellovantInjector::defaultInjector().getComponentResolver();
    integration::pointAtEmulator(*resolver, server);
    // Analytics runs come when the test moves the dispatcher's clock.
    resolver->overrideComponentInstance<sdk::internal::analytics::AnalyticsDispatcher>(
        std::make_shared<sdk::internal::analytics::AnalyticsDispatcherImpl>(
            resolver->getComponent<sdk::internal::core::network::InternetConnectivity>(), dispatchClock));

    auto delegateClass = hostkit::Class::allocate("AppLifeDelegate");
    delegateClass->addMethod(ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS,
                             [this](Object&, std::string_view, Application&, const LaunchOptions&) {
                               appCalls.emplace_back("launch");
                               return true;
                             });
    application->setDelegate(std::make_shared<Object>(delegateClass));
  }

  // Runs the main thread until `done` holds; fails the test after a generous time-out.
  void runUntil(const std::function<bool()>& done) {
    ASSERT_TRUE(queue.runUntil(done, 20s)) << "timed out waiting on the main thread";
  }
  void launchAndAwaitInitialisation(const LaunchOptions& options = {}) {
    EXPECT_TRUE(application->launch(options));
    runUntil([] { return Tellovant::isInitialized(); });
  }
  std::string currentUserId() {
    const auto id = TellovantUser::userId();
    EXPECT_TRUE(id.has_value());
    return id.value_or("");
  }
  // Lets the analytics dispatcher run once a period, each run sending what is queued then, until `done`
  // holds; fails the test after a generous time-out.
  void dispatchUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out waiting for the server";
      dispatchClock->advance(
          std::chrono::milliseconds(sdk::internal::analytics::AnalyticsDispatcherImpl::DEFAULT_DISPATCH_PERIOD_MILLIS));
      queue.runUntil(done, 100ms);
    }
  }
  // The app-session events the server received from `userId`, in order.
  std::vector<olvex::THAnalyticsBaseEvent> appSessionEventsOf(const std::string& userId) {
    std::vector<olvex::THAnalyticsBaseEvent> events;
    for (const auto& received : server.analytics().eventsOf(kAppId, userId)) {
      if (received.event.name.starts_with("app_session_")) events.push_back(received.event);
    }
    return events;
  }
  std::vector<std::string> appSessionNamesOf(const std::string& userId) {
    std::vector<std::string> names;
    for (const auto& event : appSessionEventsOf(userId)) names.push_back(event.name);
    return names;
  }

  hostkit::MainQueue& queue = hostkit::MainQueue::main();
  UserNotificationCenter& center = UserNotificationCenter::current();
  EmulatorServer server;
  test_support::InjectionScopedDefaultInjector injector{
      std::make_shared<sdk::internal::core::component::PendingInjector>()};
  std::optional<test_support::TemporaryAppContainer> app;
  std::shared_ptr<Application> application;
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver;
  std::vector<std::string> appCalls;
  std::shared_ptr<test_support::ManualScheduledExecutor> dispatchClock =
      std::make_shared<test_support::ManualScheduledExecutor>();
};

TEST_F(AppLifeTest, TheLaunchInitialisesTheLibraryFromTheAppIdInTheAppsSettings) {
  startApp();
  launchAndAwaitInitialisation();
  EXPECT_EQ(appCalls, std::vector<std::string>{"launch"});
  const auto me = currentUserId();
  EXPECT_TRUE(server.state().findAppUser(kAppId, me).has_value());
  EXPECT_EQ(server.requests().of("authenticateSdk").size(), 1u);
}

TEST_F(AppLifeTest, TheLaunchRaisesNoErrorForTheComponentsThisPlatformLacks) {
  startApp();
  const int before = runtimeErrorsThrown.load();
  launchAndAwaitInitialisation();
  EXPECT_EQ(runtimeErrorsThrown.load(), before);
  // The count sees the library's errors: asking for the absent device information as a required
  // component raises one.
  using DeviceInfo = std::map<std::string, std::string>;
  EXPECT_THROW(resolver->getComponent<DeviceInfo>("device_info"), sdk::internal::core::exception::RuntimeException);
  EXPECT_EQ(runtimeErrorsThrown.load(), before + 1);
}

TEST_F(AppLifeTest, WithAutomaticInitialisationOffTheAppInitialisesTheLibraryItself) {
  startApp({{"tellovant.sdk.AutoInitSdk", false}});
  EXPECT_TRUE(application->launch());
  queue.drain();
  EXPECT_FALSE(Tellovant::isInitialized());
  Tellovant::init();
  runUntil([] { return Tellovant::isInitialized(); });
  EXPECT_EQ(server.requests().of("authenticateSdk").size(), 1u);
}

TEST_F(AppLifeTest, AnInviteLinkTheAppIsLaunchedWithAttributesTheNewUserToTheInviter) {
  // The inviter, on another device, makes an invite link.
  olvex::THSdkAuthRequest inviterAuth;
  inviterAuth.__set_appId(kAppId);
  const auto inviter = server.state().authenticate(inviterAuth);
  olvex::THCreateTokenRequest linkRequest;
  linkRequest.__set_providerId("manual");
  const std::string link = server.invites().createInviteUrl(inviter.sessionId, linkRequest).url;

  startApp();
  LaunchOptions options;
  options.url = *Url::urlWithString(link);
  options.sourceApplication = std::string("com.example.browser");
  launchAndAwaitInitialisation(options);
  const auto me = currentUserId();
  runUntil([&] { return !server.requests().of("processAppOpen").empty(); });

  const auto sent =
      integration::argumentsOf<olvex::OlvexService_processAppOpen_args>(server.requests().of("processAppOpen").at(0))
          .request;
  EXPECT_EQ(sent.referrerData.at(olvex::THAppOpenSource::DeepLink).at(olvex::THAppOpenKey::Url), link);
  const auto referred = server.invites().getReferredUsers(inviter.sessionId);
  ASSERT_EQ(referred.size(), 1u);
  EXPECT_EQ(referred[0].id, me);
}

TEST_F(AppLifeTest, TheDeviceTokenReachesTheServerAndATappedPushOpensItsUrlOfAnAllowedScheme) {
  startApp();
  const std::vector<uint8_t> token{0x00, 0x0f, 0xa0, 0xff, 0x7e};
  application->setRemoteNotificationsAnswer(token);
  launchAndAwaitInitialisation();
  const auto me = currentUserId();
  // Permission is asked after the start-up, the token then reaches the app delegate and the server.
  runUntil([&] { return !server.notifications().pushTargetsOf(me).empty(); });
  const auto targets = server.notifications().pushTargetsOf(me);
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].token, "000fa0ff7e");
  EXPECT_EQ(targets[0].platformId, olvex::THDeviceOs::IOS);

  // Two pushes that open a URL: one of a scheme the library does not open, then one of the web.
  const auto openUrl = [&](const std::string& target) {
    olvex::THNotification notification;
    notification.__set_type(0);
    notification.__set_title("Sale");
    notification.__set_text("Everything half price");
    notification.__set_actionType(4);  // OPEN_URL
    notification.__set_actionsArgs({{"$url", target}});
    server.notifications().notifyUser(me, notification);
  };
  openUrl("javascript:alert(1)");
  openUrl("https://example.com/sale");
  const auto pushes = server.notifications().deliveredPushes();
  ASSERT_EQ(pushes.size(), 2u);
  for (const auto& push : pushes) {
    EXPECT_EQ(push.target.token, "000fa0ff7e");
    // The user taps the notification the system shows.
    center.openNotification({{"tapped", hostkit::NotificationPayload::parse(push.payload)}}, nullptr);
  }
  runUntil([] { return !hostkit::UrlOpener::shared().openedUrls().empty(); });
  queue.drain();
  EXPECT_EQ(hostkit::UrlOpener::shared().openedUrls(), std::vector<std::string>{"https://example.com/sale"});
}

TEST_F(AppLifeTest, ActiveAndInactivePeriodsMakeTheAppSessionsTheServerReceives) {
  startApp();
  launchAndAwaitInitialisation();
  const auto me = currentUserId();
  application->becomeActive();
  dispatchUntil([&] { return appSessionNamesOf(me) == std::vector<std::string>{"app_session_start"}; });

  // A short pause continues the session.
  application->resignActive();
  application->becomeActive();
  // A longer one ends it: the app was inactive for two minutes before it became active again.
  application->resignActive();
  auto storage = resolver->getComponent<LocalStorage>();
  for (const auto key : {LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP,
                         LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP}) {
    storage->putLong(key, storage->getLong(key) - 120);
  }
  const int64_t duration = storage->getLong(LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP) -
                           storage->getLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP);
  application->becomeActive();
  dispatchUntil([&] { return appSessionNamesOf(me).size() >= 3; });
  EXPECT_EQ(appSessionNamesOf(me),
            (std::vector<std::string>{"app_session_start", "app_session_end", "app_session_start"}));
  EXPECT_EQ(appSessionEventsOf(me).at(1).customProperties.at("duration"), std::to_string(duration));
}

}  // namespace app_life_test

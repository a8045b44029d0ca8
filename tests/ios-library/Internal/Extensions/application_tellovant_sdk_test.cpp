/*
 * Checks the hooks the library puts on the class of the application's delegate. A simulated
 * application is taken through launch, links, activity changes, pushes and token failures, with
 * delegate classes that a test builds at run time. Their methods record the selector they were
 * called under, and since a hooked method can move to a name containing appOriginal, the records
 * help to tell what was hooked. The library's own part shows in log lines, stored time stamps, a
 * replaced controller or the answers returned. The fixture sets up process-wide state before the
 * library loads and resets it afterwards.
 */
#include "ios-library/Internal/Extensions/application_tellovant_sdk.h"

#include <gtest/gtest.h>
#include <tellovant/app_delegate_hooks.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/device.h"
#include "hostkit/main_queue.h"
#include "hostkit/network_reachability.h"
#include "hostkit/property_list.h"
#include "hostkit/url_opener.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "sdk/internal/core/component/pending_injector.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/invites/fetch_referral_data_callback.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/invite_test_doubles.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

using hostkit::Application;
using hostkit::ApplicationDelegate;
using hostkit::Class;
using hostkit::LaunchOptions;
using hostkit::NotificationPayload;
using hostkit::Object;
using hostkit::Url;
using hostkit::UserActivity;
using sdk::internal::core::LocalStorage;
using sdk::internal::core::LocalStorageKey;
using sdk::pushnotifications::NotificationContainer;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// The result is dereferenced unchecked, so the text must be one that parses.
Url url(std::string_view text) { return *Url::urlWithString(text); }

// Matches part of a line anywhere in the recording since it was last cleared, so a test that
// repeats a step has to clear it in between.
bool logged(std::string_view text) {
  for (const auto& line : test_support::recordingLogPrinter()->lines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// An app delegate class with the methods a test gives it; each records its selector when called.
struct AppDelegate {
  // Methods added through answer capture this helper, so it has to outlive the calls to them,
  // while the class itself is shared with the instances.
  explicit AppDelegate(std::string name) : type(Class::allocate(std::move(name))) {}

  template <class... A>
  AppDelegate& answer(const hostkit::Selector<void(A...)>& selector, std::function<void()> also = nullptr) {
    // The name is the selector the method was reached by, not the one it was added under, so it
    // shows a hook's renaming.
    type->addMethod(selector, [this, also](Object&, std::string_view name, A...) {
      calls->emplace_back(name);
      if (also) also();
    });
    return *this;
  }
  template <class... A>
  AppDelegate& answer(const hostkit::Selector<bool(A...)>& selector, bool result,
                      std::function<void()> also = nullptr) {
    type->addMethod(selector, [this, result, also](Object&, std::string_view name, A...) {
      // The call is recorded and the extra step run before the answer is returned, so that step
      // can look at what the library has done up to this moment.
      calls->emplace_back(name);
      if (also) also();
      return result;
    });
    return *this;
  }
  std::shared_ptr<Object> make() const { return std::make_shared<Object>(type); }

  std::shared_ptr<Class> type;
  std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
};

// Stands in for the controller, recording what the hooks hand it.
class RecordingController final : public TellovantPushNotificationsController {
 public:
  // Neither override calls the base class, so a push leaves nothing but a word in the list, in
  // order of arrival.
  void trackReceivedNotification(const std::shared_ptr<NotificationContainer>&) override { calls.push_back("received"); }
  void trackNotificationClick(const std::shared_ptr<NotificationContainer>&) override { calls.push_back("clicked"); }
  std::vector<std::string> calls;
};

constexpr std::string_view BROWSER = "com.example.browser";
constexpr std::string_view REFERRAL_LINK = "myapp://open?tello_vant_id=abc%2Bdef";

// One app life with the library loaded, offline, without automatic initialisation unless a test asks.
class AppDelegateHooksTest : public ::testing::Test {
 protected:
  explicit AppDelegateHooksTest(std::string systemVersion = "16.0")
      : app({{"CFBundleIdentifier", std::string("com.example.hooks")}, {"tellovant.sdk.AutoInitSdk", false}}) {
    // The version, the main thread and the network state are set before the library loads, as the
    // choice of hooks depends on the version.
    hostkit::DeviceProfile profile;
    profile.systemVersion = std::move(systemVersion);
    hostkit::Device::setProfile(profile);
    hostkit::MainQueue::main().bindToCurrentThread();
    hostkit::NetworkReachability::setStatusOverride(hostkit::NetworkReachability::Status::NotReachable);
    startAppLife();
  }
  ~AppDelegateHooksTest() override {
    // The application goes first, then the queue is emptied while the resolver is still in place,
    // and after that the process-wide settings are reset for the next test.
    application.reset();
    hostkit::MainQueue::main().drain();
    TellovantInternalHolder::setFactory(nullptr);
    resolver.reset();
    TellovantInjector::defaultInjector().setComponentResolver(nullptr);
    hostkit::NetworkReachability::setStatusOverride(std::nullopt);
    hostkit::Device::setProfile({});
    hostkit::UrlOpener::shared().reset();
  }

  // A new application with the library loaded; the lines the library logs from now on are recorded.
  void startAppLife() {
    application.reset();
    application = Application::create({libraryImage()});
    // Loading the library supplies the resolver, so it is read after the application is created,
    // and again in each app life.
    resolver = TellovantInjector::defaultInjector().getComponentResolver();
    sdk::internal::core::log::LogHelper::setPlatformLogPrinter(test_support::recordingLogPrinter());
    test_support::recordingLogPrinter()->clear();
  }
  // The tests take 0 to mean that the time was not stored yet.
  int64_t stamp(std::string_view key) { return resolver->getComponent<LocalStorage>()->getLong(key); }

  // Declared first and therefore destroyed last: the app container and the injector outlast the
  // application and the resolver.
  test_support::TemporaryAppContainer app;
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<sdk::internal::core::component::PendingInjector>()};
  std::shared_ptr<Application> application;
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver;
};

TEST_F(AppDelegateHooksTest, HooksGoOnTheClassOfTheFirstNonEmptyDelegateForAllItsInstances) {
  // An empty delegate must not use up the one choice of a class; the next delegate set is still
  // hooked.
  application->setDelegate(nullptr);
  EXPECT_EQ(ApplicationTellovantSDK::hookedDelegateClass(*application), nullptr);

  AppDelegate first("FirstDelegate");
  // The app's method answers false, so a true answer from openFromURL has to come from the
  // library.
  first.answer(ApplicationDelegate::OPEN_URL, false);
  auto one = first.make();
  application->setDelegate(one);
  EXPECT_EQ(application->delegate(), one);
  EXPECT_EQ(ApplicationTellovantSDK::hookedDelegateClass(*application), first.type);

  // Another instance of the class, set later, has the hooks too: the library answers for the link.
  application->setDelegate(first.make());
  EXPECT_TRUE(application->openFromURL(url(REFERRAL_LINK), std::string(BROWSER)));

  // A delegate of another class set later only passes through.
  AppDelegate other("OtherDelegate");
  other.answer(ApplicationDelegate::OPEN_URL, false);
  auto third = other.make();
  application->setDelegate(third);
  EXPECT_EQ(application->delegate(), third);
  EXPECT_FALSE(application->openFromURL(url(REFERRAL_LINK), std::string(BROWSER)));
  EXPECT_EQ(ApplicationTellovantSDK::hookedDelegateClass(*application), first.type);
  // The library's method was not added to the second class, and the false above is the app's own
  // answer.
  EXPECT_FALSE(third->respondsToSelector(ApplicationTellovantSDK::TELLOVANT_HANDLE_OPEN_URL.name));
  // The first class was called through its renamed method and the second under the normal name,
  // once each.
  EXPECT_EQ(*first.calls, std::vector<std::string>{"application:appOriginalOpenURL:sourceApplication:annotation:"});
  EXPECT_EQ(*other.calls, std::vector<std::string>{"application:openURL:sourceApplication:annotation:"});

  // Loading again in the same app life changes nothing.
  ApplicationTellovantSDK::load(*application);
  EXPECT_EQ(TellovantInjector::defaultInjector().getComponentResolver(), resolver);
}

TEST_F(AppDelegateHooksTest, TheAppsLaunchRunsFirstAndTheLibrarysPartFirstForLinksAndActivity) {
  // This log line marks the point at which the library handles a link; the app's methods look for
  // it, or for a stored time stamp, to tell which side went first.
  const std::string deepLink = "Tellovant deep link detected: " + std::string(REFERRAL_LINK);
  std::vector<std::string> seen;
  AppDelegate delegate("OrderDelegate");
  delegate
      .answer(ApplicationDelegate::DID_FINISH_LAUNCHING_WITH_OPTIONS, false,
              [&] { seen.push_back(logged(deepLink) ? "launch after the library" : "launch before the library"); })
      .answer(ApplicationDelegate::OPEN_URL, true,
              [&] { seen.push_back(logged(deepLink) ? "url after the library" : "url before the library"); })
      .answer(ApplicationDelegate::DID_BECOME_ACTIVE,
              [&] {
                seen.push_back(stamp(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP) != 0
                                   ? "active after the library"
                                   : "active before the library");
              })
      .answer(ApplicationDelegate::WILL_RESIGN_ACTIVE, [&] {
        seen.push_back(stamp(LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP) != 0
                           ? "inactive after the library"
                           : "inactive before the library");
      });
  application->setDelegate(delegate.make());

  LaunchOptions options;
  options.url = url(REFERRAL_LINK);
  options.sourceApplication = std::string(BROWSER);
  EXPECT_FALSE(application->launch(options)) << "the app's answer";
  EXPECT_TRUE(logged(deepLink));
  // Without this, the line left by the launch would make the next link look handled before the
  // app's method ran.
  test_support::recordingLogPrinter()->clear();
  EXPECT_TRUE(application->openFromURL(url(REFERRAL_LINK), std::string(BROWSER)));
  application->becomeActive();
  application->resignActive();
  EXPECT_EQ(seen, (std::vector<std::string>{"launch before the library", "url after the library",
                                            "active after the library", "inactive after the library"}));
  EXPECT_TRUE(logged("App was opened using app = [com.example.browser], url = [" + std::string(REFERRAL_LINK) + "]"));
}

// A request for the referral data that counts its answers.
class CountedReferralRequest final : public sdk::invites::FetchReferralDataCallback {
 public:
  void onSuccess(std::shared_ptr<sdk::invites::ReferralData>) override { ++answers; }
  void onFailure(sdk::TellovantExceptionPtr) override { ++failures; }
  int answers = 0;
  int failures = 0;
};

TEST_F(AppDelegateHooksTest, BecomingActiveResumesTheFacadeAndTheReferralDataAndResigningPausesThem) {
  // The temporary helper may go at once because no method was added through it, so nothing refers
  // back to it.
  application->setDelegate(AppDelegate("ActivityDelegate").make());
  const auto fetcher = resolver->getComponent<sdk::invites::ReferralDataFetcher>();
  const auto request = [&] {
    auto callback = std::make_shared<CountedReferralRequest>();
    fetcher->getLatestReferralData(callback);
    return callback;
  };
  // The facade's resume completes an invite whose channel waited for the app to come back.
  const auto invite = std::make_shared<test_support::HostInviteCallback>();
  resolver->getRepository<sdk::invites::InvitesAppRepo>()->addPendingSuccessCallback(invite);
  // Asked before the app is active for the first time, so becomeActive has to answer it without a
  // second request.
  const auto beforeActive = request();

  application->becomeActive();
  EXPECT_EQ(invite->completed, 1);
  EXPECT_EQ(beforeActive->answers, 1);
  EXPECT_EQ(request()->answers, 1);  // answered at once while active

  application->resignActive();
  const auto whilePaused = request();
  // After resigning, the request is held back; its count goes from 0 to 1 at the next
  // becomeActive.
  EXPECT_EQ(whilePaused->answers, 0);
  application->becomeActive();
  EXPECT_EQ(whilePaused->answers, 1);
  // Waiting is not a failure: neither of the two requests may report one.
  EXPECT_EQ(whilePaused->failures + beforeActive->failures, 0);
}

// A bridge that records the initialisations it is asked for.
class InitRecordingBridge final : public TellovantInternal {
 public:
  InitRecordingBridge() : TellovantInternal(nullptr, nullptr) {}
  void initWithAppId(Text appId) override { inits.push_back(appId); }
  std::vector<Text> inits;
};

TEST_F(AppDelegateHooksTest, LaunchInitialisesTheLibraryUnlessTheAppsSettingTurnsItOffAndHandlesTheLinkEither) {
  struct Case {
    const char* name;
    // An empty value means the key is left out of the settings, which must act like true, not like
    // false.
    std::optional<bool> autoInit;
    size_t inits;
  };
  for (const auto& test : {Case{"setting absent", std::nullopt, 1}, Case{"setting on", true, 1},
                           Case{"setting off", false, 0}}) {
    SCOPED_TRACE(test.name);
    hostkit::PropertyDictionary info;
    info.set("CFBundleIdentifier", std::string("com.example.hooks"));
    if (test.autoInit) info.set("tellovant.sdk.AutoInitSdk", *test.autoInit);
    app.replaceInfoPlist(info.toBinary());
    auto bridge = std::make_shared<InitRecordingBridge>();
    // Settings and bridge are both exchanged before the new app life, so that loading and
    // launching see this case's values.
    TellovantInternalHolder::setFactory([bridge] { return bridge; });
    startAppLife();
    AppDelegate delegate(std::string("InitDelegate ") + test.name);
    application->setDelegate(delegate.make());

    LaunchOptions options;
    options.url = url(REFERRAL_LINK);
    options.sourceApplication = std::string(BROWSER);
    // The delegate has no launch method, so this is the answer given when the app supplies none.
    EXPECT_TRUE(application->launch(options));
    // The library reads the app id from the app's settings.
    EXPECT_EQ(bridge->inits, std::vector<TellovantInternal::Text>(test.inits, std::nullopt));
    // Checked in the off case too: link handling does not hang on the initialisation.
    EXPECT_TRUE(logged("Tellovant deep link detected: " + std::string(REFERRAL_LINK)));
  }
}

TEST_F(AppDelegateHooksTest, LaunchRunsWhicheverLaunchMethodTheAppHasAndHandlesTheLaunchLink) {
  struct Case {
    const char* name;
    std::function<void(AppDelegate&)> give;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases{
      {"plain launch method",
       [](AppDelegate& delegate) { delegate.answer(ApplicationDelegate::DID_FINISH_LAUNCHING); },
       {"applicationDidFinishLaunching:"}},
      {"no launch method", [](AppDelegate&) {}, {}}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    AppDelegate delegate(std::string("LaunchDelegate ") + test.name);
    test.give(delegate);
    startAppLife();  // each case is an app life of its own
    application->setDelegate(delegate.make());
    LaunchOptions options;
    // Here the link comes as a web page activity in the launch options, not as a URL.
    UserActivity activity{std::string(UserActivity::TYPE_BROWSING_WEB), url("https://example.com/invite/x1")};
    options.userActivityDictionary = LaunchOptions::UserActivityDictionary{{"type", activity.activityType},
                                                                           {"activity", activity}};
    EXPECT_TRUE(application->launch(options));
    // The plain launch method is recorded under its own name, without appOriginal, so it was not
    // renamed.
    EXPECT_EQ(*delegate.calls, test.calls);
    EXPECT_TRUE(logged("Tellovant deep link detected: https://example.com/invite/x1"));
  }
}

TEST_F(AppDelegateHooksTest, OnlyReferralLinksAndWebPagesBelowTheRootGoToReferralAttribution) {
  AppDelegate delegate("LinkDelegate");
  // Both methods answer false, so true below means that the library took the link for a referral.
  delegate.answer(ApplicationDelegate::OPEN_URL, false).answer(ApplicationDelegate::CONTINUE_USER_ACTIVITY, false);
  application->setDelegate(delegate.make());

  struct Case {
    // The opening app for links; the second table uses the same field for the activity type.
    std::optional<std::string> source;
    std::string link;
    bool referral;
  };
  const std::string browser(BROWSER);
  // %5F is an underscore, so the second link names the same parameter as the first. In the fourth,
  // the value of next decodes to &tello_vant_id=abc, and splitting after decoding would find a
  // parameter that is not there. An absent or empty source rules a link out even when the
  // parameter is present.
  const std::vector<Case> links{
      {browser, std::string(REFERRAL_LINK), true},
      {browser, "myapp://open?tello%5Fvant%5Fid=abc", true},
      {browser, "myapp://open?x=1", false},
      // The query is decoded once: an encoded parameter inside a value stays part of that value.
      {browser, "myapp://open?next=%26tello_vant_id%3Dabc", false},
      {std::nullopt, std::string(REFERRAL_LINK), false},
      {"", std::string(REFERRAL_LINK), false}};
  for (const auto& test : links) {
    SCOPED_TRACE(test.link + " from " + test.source.value_or("no app"));
    test_support::recordingLogPrinter()->clear();
    EXPECT_EQ(application->openFromURL(url(test.link), test.source), test.referral);
    EXPECT_EQ(logged("Tellovant deep link detected: " + test.link), test.referral);
    // The opening is logged for every link with a source, including those that are no referral,
    // such as x=1.
    EXPECT_EQ(logged("App was opened using app"), test.source.has_value() && !test.source->empty());
  }

  const std::string web(UserActivity::TYPE_BROWSING_WEB);
  // A path of / or no path at all is the root and does not count, nor does a page below the root
  // under another activity type.
  const std::vector<Case> activities{{web, "https://example.com/invite/abc", true},
                                     {web, "https://example.com/", false},
                                     {web, "https://example.com", false},
                                     {"com.example.handoff", "https://example.com/invite/abc", false}};
  for (const auto& test : activities) {
    SCOPED_TRACE(test.link + " as " + *test.source);
    EXPECT_EQ(application->continueUserActivity(UserActivity{*test.source, url(test.link)}), test.referral);
  }
  // A web activity may lack its page, and that has to end in false, not in a failure.
  EXPECT_FALSE(application->continueUserActivity(UserActivity{web, std::nullopt}));
}

TEST_F(AppDelegateHooksTest, RemotePushesOfTheLibraryAreTrackedByStateAndOthersGoToTheApp) {
  auto controller = std::make_shared<RecordingController>();
  resolver->overrideComponentInstance<TellovantPushNotificationsController>(controller);
  std::vector<hostkit::BackgroundFetchResult> results;
  AppDelegate delegate("PushDelegate");
  // Added by hand because answer would not call the completion. The app reports NoData and the
  // library NewData, so each result tells who handled the push.
  delegate.type->addMethod(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH,
                           [&](Object&, std::string_view name, Application&, const NotificationPayload&,
                               ApplicationDelegate::FetchCompletionHandler completion) {
                             delegate.calls->emplace_back(name);
                             completion(hostkit::BackgroundFetchResult::NoData);
                           });
  application->setDelegate(delegate.make());
  const auto record = [&](hostkit::BackgroundFetchResult result) { results.push_back(result); };
  // tv_data marks a push of the library; the first payload also has an alert, the second does not.
  const NotificationPayload visible = {{"aps", {{"alert", "Hi"}}}, {"tv_data", {{"id", "n"}, {"type", 1}, {"ts", 2}}}};
  const NotificationPayload silent = {{"tv_data", {{"s", 1}}}};

  application->becomeActive();
  application->receiveRemoteNotification(visible, record);
  application->receiveRemoteNotification(silent, record);
  application->resignActive();
  application->receiveRemoteNotification(visible, record);
  application->enterBackground();
  application->receiveRemoteNotification(visible, record);
  // Four pushes give one received and one clicked, yet all four are completed with NewData, so a
  // push that is not tracked must still be answered.
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"received", "clicked"}));
  EXPECT_TRUE(delegate.calls->empty()) << "the library's pushes do not reach the app";

  application->receiveRemoteNotification({{"aps", {{"alert", "from another service"}}}}, record);
  // From version 10 on the plain method is left to the notification center.
  application->delegate()->send(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION, *application, visible);
  // Still two, so the visible push sent straight to the plain method was not tracked as well.
  EXPECT_EQ(controller->calls.size(), 2u);
  EXPECT_EQ(*delegate.calls,
            std::vector<std::string>{"application:appOriginalDidReceiveRemoteNotification:fetchCompletionHandler:"});
  using hostkit::BackgroundFetchResult;
  EXPECT_EQ(results, (std::vector<BackgroundFetchResult>{BackgroundFetchResult::NewData, BackgroundFetchResult::NewData,
                                                          BackgroundFetchResult::NewData, BackgroundFetchResult::NewData,
                                                          BackgroundFetchResult::NoData}));
}

TEST_F(AppDelegateHooksTest, AFailedTokenRequestReachesTheAppFirstAndIsLogged) {
  std::vector<std::string> seen;
  AppDelegate delegate("TokenDelegate");
  delegate.answer(ApplicationDelegate::DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS, [&] {
    seen.push_back(logged("Failed to register for push notifications") ? "app after the library" : "app first");
  });
  application->setDelegate(delegate.make());
  application->setRemoteNotificationsAnswer(hostkit::Error{"push", 3000, "no valid aps-environment"});
  application->registerForRemoteNotifications();
  hostkit::MainQueue::main().drain();
  EXPECT_EQ(seen, std::vector<std::string>{"app first"});
  // The line names the app's class and the standard selector, and takes the error's description
  // but not its code 3000.
  EXPECT_TRUE(logged("[WARN] Tellovant_[iOS - TokenDelegate]: "
                     "[application:didFailToRegisterForRemoteNotificationsWithError:] - "
                     "Failed to register for push notifications, error: no valid aps-environment"));
}

TEST_F(AppDelegateHooksTest, URLsAreOpenedForTheLibraryOnlyWithTheSchemesTheAppAllows) {
  // myapp is a scheme the app itself handles and whatsapp one it declares for querying; https is
  // in neither list and still gets as far as the opener below.
  app.replaceInfoPlist(R"(<plist version="1.0"><dict>
    <key>CFBundleURLTypes</key><array><dict><key>CFBundleURLSchemes</key><array><string>myapp</string></array></dict></array>
    <key>LSApplicationQueriesSchemes</key><array><string>whatsapp</string></array>
  </dict></plist>)");
  // The opener turns https down, which makes the first link a case that the library lets through
  // but that fails to open.
  hostkit::UrlOpener::shared().setHandler([](const Url& target) { return target.scheme() != "https"; });
  std::vector<std::string> outcomes;
  // WhatsApp differs from the listed scheme in letter case and must still match.
  for (const auto* target : {"https://example.com/a", "WhatsApp://send?text=hi", "myapp://back", "file:///etc/passwd",
                             "javascript:alert(1)", "relative/path"}) {
    // Some callbacks run as late as the drain, so target is captured by value; it points to a
    // string literal and stays valid after the loop.
    ApplicationTellovantSDK::tv_openURL(
        *application, url(target), [&outcomes, target] { outcomes.push_back(std::string("opened ") + target); },
        [&outcomes, target] { outcomes.push_back(std::string("cancelled ") + target); });
  }
  hostkit::MainQueue::main().drain();
  // The three refused links come first, ahead of https which was tried before them, because they
  // are cancelled at once while the others wait for the queue.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"cancelled file:///etc/passwd", "cancelled javascript:alert(1)",
                                                "cancelled relative/path", "cancelled https://example.com/a",
                                                "opened WhatsApp://send?text=hi", "opened myapp://back"}));
  EXPECT_EQ(hostkit::UrlOpener::shared().openedUrls(),
            (std::vector<std::string>{"https://example.com/a", "WhatsApp://send?text=hi", "myapp://back"}));
  ApplicationTellovantSDK::tv_openURL(*application, url("myapp://quiet"), nullptr, nullptr);
  // With neither callback given, this drain would fail if an absent one were called.
  hostkit::MainQueue::main().drain();
}

// Systems before version 10: no notification center, so the plain remote-notification method carries
// the library's pushes; before version 8, no user activities.
class AppDelegateHooksOnOlderSystemsTest : public AppDelegateHooksTest {
 protected:
  // 7.1 is below both 8 and 10, so one version covers both differences.
  AppDelegateHooksOnOlderSystemsTest() : AppDelegateHooksTest("7.1") {}
};

TEST_F(AppDelegateHooksOnOlderSystemsTest, ThePlainPushMethodIsHookedAndUserActivitiesAreNot) {
  auto controller = std::make_shared<RecordingController>();
  resolver->overrideComponentInstance<TellovantPushNotificationsController>(controller);
  AppDelegate delegate("OldDelegate");
  delegate.answer(ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION)
      .answer(ApplicationDelegate::CONTINUE_USER_ACTIVITY, false);
  auto object = delegate.make();
  application->setDelegate(object);
  application->becomeActive();
  const auto plain = ApplicationDelegate::DID_RECEIVE_REMOTE_NOTIFICATION;
  object->send(plain, *application, NotificationPayload{{"tv_data", {{"id", "n"}, {"type", 1}, {"ts", 2}}}});
  object->send(plain, *application, NotificationPayload{{"aps", {{"alert", "from another service"}}}});
  // Of the two pushes just the one with tv_data is tracked; the other goes to the app's renamed
  // method.
  EXPECT_EQ(controller->calls, std::vector<std::string>{"received"});
  // The same link counts as a referral on newer systems; here the app's false stands and its
  // method keeps its normal name.
  EXPECT_FALSE(application->continueUserActivity(
      UserActivity{std::string(UserActivity::TYPE_BROWSING_WEB), url("https://example.com/invite/abc")}));
  EXPECT_EQ(*delegate.calls, (std::vector<std::string>{"application:appOriginalDidReceiveRemoteNotification:",
                                                       "application:continueUserActivity:restorationHandler:"}));
}

}  // namespace
}  // namespace tellovant::ios

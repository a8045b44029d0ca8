/*
 * Tests which delegate methods the application and the notification center call, in what order,
 * and what happens when a method is not there. The tests build a class at run time, add just the
 * methods a case needs and set an object of it as the delegate; what the methods receive is
 * recorded and compared afterwards. Some answers come through the main queue, so those tests first
 * check that nothing has arrived and then drain it. The queue, the device profile and the URL
 * opener are shared by the process, so the application tests clean them up after each case.
 */
#include "hostkit/application.h"

#include <gtest/gtest.h>

#include <future>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/device.h"
#include "hostkit/main_queue.h"
#include "hostkit/url_opener.h"
#include "hostkit/user_notification_center.h"

namespace tellovant::hostkit {
namespace {

using namespace std::chrono_literals;
using AD = ApplicationDelegate;

// Pass only text that parses, since the result is dereferenced unchecked. A relative reference
// such as "relative" parses too.
Url url(std::string_view text) { return *Url::urlWithString(text); }

// A delegate class answering the methods it is given; every call is recorded by its selector.
struct RecordingDelegate {
  std::vector<std::string> calls;
  // Methods can still be added after an object of this class was made and set as the delegate,
  // which the test of incoming URLs relies on.
  std::shared_ptr<Class> type = Class::allocate("RecordingDelegate");

  template <class... A>
  void answer(const Selector<void(A...)>& selector) {
    // The method keeps a pointer to this recorder, so the recorder must stay in place and outlive
    // the calls. The tests declare it before the application, which is therefore destroyed first.
    type->addMethod(selector, [this](Object&, std::string_view name, A...) { calls.emplace_back(name); });
  }
  // Picked for selectors that return bool. The fixed result lets a test tell the delegate's own
  // answer from the one given when the method is absent.
  template <class... A>
  void answer(const Selector<bool(A...)>& selector, bool result) {
    type->addMethod(selector, [this, result](Object&, std::string_view name, A...) {
      calls.emplace_back(name);
      return result;
    });
  }
  std::shared_ptr<Object> make() { return std::make_shared<Object>(type); }
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainQueue::main().bindToCurrentThread();
    UrlOpener::shared().reset();
  }
  void TearDown() override {
    // Blocks still queued run here, while the test's fixture is alive, and do not leak into the
    // next test.
    MainQueue::main().drain();
    // Goes back to the default profile, as a test may have left a system version behind.
    Device::setProfile({});
    UrlOpener::shared().reset();
  }
};

TEST_F(ApplicationTest, EachLibraryLoadsOnceBeforeAnythingElseAndOneApplicationLivesAtATime) {
  std::vector<std::string> loads;
  auto loader = [&loads](std::string name) {
    // The inner function copies the name because the parameter is gone once the loader returns.
    // The list is taken by reference and outlives the application.
    return LibraryImage{name, [&loads, name](Application& application) {
                          // While a library loads, the application can already be reached through
                          // the shared accessor, but no delegate has been set yet.
                          EXPECT_EQ(application.delegate(), nullptr);
                          EXPECT_EQ(Application::sharedApplication().get(), &application);
                          loads.push_back(name);
                        }};
  };
  // The second "core" is recognized by its name and skipped, so the order is that of first
  // appearance: core, then ui.
  auto application = Application::create({loader("core"), loader("ui"), loader("core")});
  EXPECT_EQ(loads, (std::vector<std::string>{"core", "ui"}));
  EXPECT_EQ(Application::sharedApplication(), application);
  EXPECT_EQ(application->applicationState(), Application::State::Inactive);
  EXPECT_THROW(Application::create(), std::logic_error);

  // The test holds the last owning pointer, so the accessor does not keep the application alive.
  // Once it is gone, a new one can be created without the error above.
  application.reset();
  EXPECT_EQ(Application::sharedApplication(), nullptr);
  EXPECT_NE(Application::create(), nullptr);
}

TEST_F(ApplicationTest, LaunchAsksTheDelegatesLaunchMethodsInTurn) {
  struct Case {
    const char* name;
    bool withOptions;
    bool plain;
    bool expectedAnswer;
    std::vector<std::string> expectedCalls;
  };
  // With both methods present only the one with options is called, and its false becomes the
  // result of launch. The plain method returns nothing, so launch answers true, just as it does
  // when neither method exists.
  const std::vector<Case> cases{
      {"both", true, true, false, {std::string(AD::DID_FINISH_LAUNCHING_WITH_OPTIONS.name)}},
      {"plain only", false, true, true, {std::string(AD::DID_FINISH_LAUNCHING.name)}},
      {"neither", false, false, true, {}}};
  for (const auto& test : cases) {
    RecordingDelegate delegate;
    if (test.withOptions) delegate.answer(AD::DID_FINISH_LAUNCHING_WITH_OPTIONS, false);
    if (test.plain) delegate.answer(AD::DID_FINISH_LAUNCHING);
    // The application ends with each pass of the loop; otherwise the next create would throw,
    // since only one may live at a time.
    auto application = Application::create();
    application->setDelegate(delegate.make());
    EXPECT_EQ(application->launch(), test.expectedAnswer) << test.name;
    EXPECT_EQ(delegate.calls, test.expectedCalls) << test.name;
  }
}

TEST_F(ApplicationTest, TheDelegateHearsOfEachChangeOfActivityOnce) {
  RecordingDelegate delegate;
  delegate.answer(AD::DID_BECOME_ACTIVE);
  delegate.answer(AD::WILL_RESIGN_ACTIVE);
  auto application = Application::create();
  application->setDelegate(delegate.make());
  application->launch();

  application->becomeActive();
  // Already active, so this call changes nothing and sends no message. The repeated resignActive
  // below is the same case.
  application->becomeActive();
  EXPECT_EQ(application->applicationState(), Application::State::Active);
  application->resignActive();
  application->resignActive();
  EXPECT_EQ(application->applicationState(), Application::State::Inactive);
  application->becomeActive();
  // Going to the background from the active state passes through resigning first, which gives the
  // fourth and last recorded call.
  application->enterBackground();
  EXPECT_EQ(application->applicationState(), Application::State::Background);
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"applicationDidBecomeActive:", "applicationWillResignActive:",
                                                      "applicationDidBecomeActive:", "applicationWillResignActive:"}));
}

TEST_F(ApplicationTest, IncomingUrlsActivitiesAndPushesReachTheDelegateWhenItAnswersThem) {
  RecordingDelegate delegate;
  auto application = Application::create();
  // The class has no methods yet. Both questions are then answered with false and the push is
  // dropped without an error.
  application->setDelegate(delegate.make());
  const UserActivity activity{std::string(UserActivity::TYPE_BROWSING_WEB), url("https://example.com/a")};
  EXPECT_FALSE(application->openFromURL(url("myapp://x"), "com.example.other"));
  EXPECT_FALSE(application->continueUserActivity(activity));
  application->receiveRemoteNotification({{"aps", {{"alert", "hi"}}}});
  EXPECT_TRUE(delegate.calls.empty());

  // The delegate is not set again: methods are looked up at the time of each call, so the same
  // object now answers.
  delegate.answer(AD::OPEN_URL, true);
  delegate.answer(AD::CONTINUE_USER_ACTIVITY, true);
  delegate.answer(AD::DID_RECEIVE_REMOTE_NOTIFICATION);
  EXPECT_TRUE(application->openFromURL(url("myapp://x"), "com.example.other"));
  EXPECT_TRUE(application->continueUserActivity(activity));
  application->receiveRemoteNotification({{"aps", {{"alert", "hi"}}}});

  // The method with a fetch completion wins over the plain one.
  std::optional<BackgroundFetchResult> fetched;
  // Added beside the plain push method, which stays in the class, so both are there to choose
  // from.
  delegate.type->addMethod(AD::DID_RECEIVE_REMOTE_NOTIFICATION_WITH_FETCH,
                           [&delegate](Object&, std::string_view name, Application&, const NotificationPayload& payload,
                                       AD::FetchCompletionHandler completion) {
                             delegate.calls.emplace_back(name);
                             EXPECT_EQ(payload["n"], 2);
                             completion(BackgroundFetchResult::NoData);
                           });
  // The delegate completes at once, so the result is there when this call returns and no drain is
  // needed.
  application->receiveRemoteNotification({{"n", 2}}, [&fetched](BackgroundFetchResult result) { fetched = result; });
  EXPECT_EQ(fetched, BackgroundFetchResult::NoData);
  // The plain push method appears once, from the first push. The second push adds only the
  // selector with the completion handler.
  EXPECT_EQ(delegate.calls,
            (std::vector<std::string>{"application:openURL:sourceApplication:annotation:",
                                      "application:continueUserActivity:restorationHandler:",
                                      "application:didReceiveRemoteNotification:",
                                      "application:didReceiveRemoteNotification:fetchCompletionHandler:"}));
}

TEST_F(ApplicationTest, TheAnswerToARegistrationForRemoteNotificationsComesLaterOnTheMainQueue) {
  std::vector<std::vector<uint8_t>> tokens;
  std::vector<Error> errors;
  auto type = Class::allocate("PushDelegate");
  type->addMethod(AD::DID_REGISTER_FOR_REMOTE_NOTIFICATIONS,
                  [&tokens](Object&, std::string_view, Application&, const std::vector<uint8_t>& token) {
                    tokens.push_back(token);
                  });
  type->addMethod(AD::DID_FAIL_TO_REGISTER_FOR_REMOTE_NOTIFICATIONS,
                  [&errors](Object&, std::string_view, Application&, const Error& error) { errors.push_back(error); });
  auto application = Application::create();
  application->setDelegate(std::make_shared<Object>(type));

  application->registerForRemoteNotifications();
  application->registerForRemoteNotifications();
  // Nothing is delivered inside the call itself. The drain then brings one answer for each of the
  // two registrations.
  EXPECT_TRUE(tokens.empty());
  MainQueue::main().drain();
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0].size(), 32u);
  EXPECT_EQ(tokens[0], tokens[1]) << "one device, one token";

  const Error refused{"push", 3000, "no valid entitlement"};
  application->setRemoteNotificationsAnswer(refused);
  application->registerForRemoteNotifications();
  // The answer is changed before the queue is drained, yet the refusal still arrives for the
  // earlier registration. Each registration takes the answer that is set when it is made.
  application->setRemoteNotificationsAnswer(std::vector<uint8_t>{0x0a, 0xff});
  application->registerForRemoteNotifications();
  MainQueue::main().drain();
  EXPECT_EQ(errors, std::vector<Error>{refused});
  EXPECT_EQ(tokens.back(), (std::vector<uint8_t>{0x0a, 0xff}));
  // Counts the requests and not the successes: two with the default token, one refused and one
  // with the scripted token.
  EXPECT_EQ(application->remoteNotificationRegistrationCount(), 4u);
}

TEST_F(ApplicationTest, UrlsOpenThroughTheProcesssOpenerWithTheMethodsOfTheSystemVersion) {
  for (const char* version : {"9.3", "10.0"}) {
    DeviceProfile profile;
    profile.systemVersion = version;
    Device::setProfile(profile);
    auto application = Application::create();
    const bool modern = std::string_view(version) == "10.0";
    // The method with options exists only from the newer system on, so code that probes for it
    // takes the older path on 9.3.
    EXPECT_EQ(application->respondsToSelector(Application::OPEN_URL_WITH_OPTIONS.name), modern) << version;
    EXPECT_TRUE(application->openURL(url("https://example.com/a")));
    // A URL without a scheme is refused, but the attempt is still recorded, as the list at the end
    // shows.
    EXPECT_FALSE(application->openURL(url("relative")));
    if (modern) {
      std::optional<bool> opened;
      application->openURL(url("https://example.com/b"), {}, [&opened](bool success) { opened = success; });
      // Tests whether the optional holds a value: the completion has not run yet, even though the
      // URL was already handed over.
      EXPECT_FALSE(opened);
      MainQueue::main().drain();
      EXPECT_EQ(opened, true);
    }
  }
  // The opener belongs to the process and not to one application, so both passes add to one list:
  // two URLs from 9.3 and three from 10.0.
  EXPECT_EQ(UrlOpener::shared().openedUrls(), (std::vector<std::string>{"https://example.com/a", "relative",
                                                                        "https://example.com/a", "relative",
                                                                        "https://example.com/b"}));
}

class UserNotificationCenterTest : public ::testing::Test {
 protected:
  // Each test has its own center, so no delegate or observer carries over.
  UserNotificationCenter center;
};

TEST_F(UserNotificationCenterTest, TheDelegateIsKeptWeaklyAndEverySettingIsObserved) {
  // Holds plain addresses that are only compared, so they may outlast the object they point to.
  std::vector<const Object*> seen;
  const auto id = center.addDelegateObserver(
      [&seen](UserNotificationCenter&, const std::shared_ptr<Object>& delegate) { seen.push_back(delegate.get()); });
  auto delegate = std::make_shared<Object>(Class::allocate("CenterDelegate"));
  const Object* first = delegate.get();
  center.setDelegate(delegate);
  EXPECT_EQ(center.delegate(), delegate);
  center.setDelegate(nullptr);
  center.setDelegate(delegate);
  // Drops the last owning pointer. The center then reports no delegate, but the observer is not
  // told, because nothing was set.
  delegate.reset();
  EXPECT_EQ(center.delegate(), nullptr);
  center.removeDelegateObserver(id);
  center.setDelegate(nullptr);
  // Three settings were observed: the object, null, and the object again. The last setting to null
  // came after the observer was removed.
  EXPECT_EQ(seen, (std::vector<const Object*>{first, nullptr, first}));
}

TEST_F(UserNotificationCenterTest, ShownAndOpenedNotificationsGoToTheDelegateOrGetThePlainAnswer) {
  const Notification notification{"n1", {{"aps", {{"alert", "hi"}}}}};
  std::vector<NotificationOptions> presented;
  int responses = 0;
  // Without a delegate both handlers are still called, the first with no options, so a caller
  // waiting for them can go on.
  center.presentNotification(notification, [&](NotificationOptions options) { presented.push_back(options); });
  center.openNotification({notification}, [&] { ++responses; });
  EXPECT_EQ(presented, std::vector<NotificationOptions>{NotificationOptions::None});
  EXPECT_EQ(responses, 1);

  // This class answers only the question about showing. Opening a notification below still falls
  // back to the plain answer.
  auto type = Class::allocate("CenterDelegate");
  type->addMethod(UserNotificationCenter::WILL_PRESENT_NOTIFICATION,
                  [](Object&, std::string_view, UserNotificationCenter&, const Notification& shown,
                     UserNotificationCenter::PresentationHandler handler) {
                    EXPECT_EQ(shown.identifier, "n1");
                    handler(NotificationOptions::Alert | NotificationOptions::Sound);
                  });
  auto delegate = std::make_shared<Object>(type);
  center.setDelegate(delegate);
  center.presentNotification(notification, [&](NotificationOptions options) { presented.push_back(options); });
  center.openNotification({notification}, [&] { ++responses; });
  EXPECT_EQ(presented.back(), NotificationOptions::Alert | NotificationOptions::Sound);
  EXPECT_EQ(responses, 2) << "a delegate without the response method leaves the plain answer";
}

TEST_F(UserNotificationCenterTest, PermissionIsAnsweredAsScriptedOnAnotherThread) {
  const auto caller = std::this_thread::get_id();
  for (const bool granted : {true, false}) {
    // The error goes only with a refusal; a grant carries none.
    center.setAuthorizationAnswer(granted, granted ? std::nullopt : std::optional<Error>(Error{"auth", 1, "denied"}));
    // A promise can be fulfilled only once, so each pass needs a new one.
    std::promise<void> answered;
    center.requestAuthorization(NotificationOptions::Alert | NotificationOptions::Sound,
                                [&](bool allowed, const std::optional<Error>& error) {
                                  EXPECT_NE(std::this_thread::get_id(), caller);
                                  EXPECT_EQ(allowed, granted);
                                  EXPECT_EQ(error.has_value(), !granted);
                                  answered.set_value();
                                });
    // The callback uses locals of this pass by reference, so the pass waits for it. The time limit
    // turns a callback that never comes into a failure instead of a hang.
    EXPECT_EQ(answered.get_future().wait_for(10s), std::future_status::ready);
  }
  EXPECT_EQ(center.requestedAuthorizationOptions(), NotificationOptions::Alert | NotificationOptions::Sound);
}

}  // namespace
}  // namespace tellovant::hostkit

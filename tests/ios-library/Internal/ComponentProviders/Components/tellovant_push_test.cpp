/*
 * Follows pushes from the notification center through the registrator to the controller and on to
 * the core. The first tests build a registrator over a fixture whose controller is a recorder,
 * present or open notifications at the center, then look at who was told and how the center was
 * answered. Registration runs through the main queue, which the test thread drives by draining it.
 * The last tests call the real controller directly and check listeners, tracked events and the
 * pending push. Center, device profile and main queue are shared by the process, so the fixture
 * prepares and resets them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/application.h"
#include "hostkit/device.h"
#include "hostkit/main_queue.h"
#include "hostkit/user_notification_center.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_notifications_controller.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_push_registrator.h"
#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/internal/analytics/analytics_event_tracker.h"
#include "sdk/internal/core/component/pending_injector.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/pushnotifications/push_notifications_state_app_repo.h"
#include "sdk/pushnotifications/push_registrator.h"
#include "sdk/pushnotifications/visible_notification_container.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/log_recording_environment.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

using namespace std::chrono_literals;
using hostkit::Application;
using hostkit::ApplicationDelegate;
using hostkit::Class;
using hostkit::Notification;
using hostkit::NotificationOptions;
using hostkit::NotificationPayload;
using hostkit::NotificationResponse;
using hostkit::Object;
using hostkit::UserNotificationCenter;
using sdk::pushnotifications::NotificationContainer;
using sdk::pushnotifications::VisibleNotificationContainer;

// googletest takes ownership of the environment, hence the bare new. Binding the result to a
// namespace-scope constant makes the registration run during static initialisation, before the
// tests start.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

// A push of the library addressed to `user`.
NotificationPayload libraryPush(const std::string& user = "user-1", const std::string& id = "n-1") {
  // The uid is what later gets compared with the stored user, and g_nid inside ap comes back as a
  // property of the click event, so changing "g-7" here breaks the click test.
  return {{"aps", {{"alert", {{"title", "Hello"}, {"body", "A friend liked your post"}}}}},
          {"tv_data", {{"id", id}, {"type", 12}, {"ts", 5}, {"uid", user}, {"ap", {{"g_nid", "g-7"}}}}}};
}
// With no tv_data entry the library does not claim this push: it goes to the host's delegate, or
// is answered with None when there is no host.
const NotificationPayload OTHER_PUSH = {{"aps", {{"alert", "from another service"}}}};

// Stands in for the controller, recording what it is handed.
class RecordingController final : public TellovantPushNotificationsController {
 public:
  // Does not call the base class, so nothing is tracked or passed to the core. The container
  // itself is kept, which lets a test inspect its text and user.
  void trackReceivedNotification(const std::shared_ptr<NotificationContainer>& container) override {
    received.push_back(container);
  }
  void trackNotificationClick(const std::shared_ptr<NotificationContainer>& container) override {
    clicked.push_back(container);
  }
  std::vector<std::shared_ptr<NotificationContainer>> received;
  std::vector<std::shared_ptr<NotificationContainer>> clicked;
};

// A host's own notification-center delegate, answering both calls with what it is set to.
struct HostDelegate {
  std::vector<std::string> calls;
  std::shared_ptr<Object> object;

  HostDelegate() {
    auto type = Class::allocate("HostCenterDelegate");
    // The lambdas capture this, so a HostDelegate has to stay where it was built: after a copy or
    // move the type would still write into the calls of the old one.
    type->addMethod(UserNotificationCenter::WILL_PRESENT_NOTIFICATION,
                    [this](Object&, std::string_view, UserNotificationCenter&, const Notification& notification,
                           UserNotificationCenter::PresentationHandler handler) {
                      calls.push_back("present " + notification.identifier);
                      // Badge differs from None and from Alert with Sound, the answers the
                      // registrator gives for the library's pushes, so the answer alone tells a
                      // test who gave it.
                      handler(NotificationOptions::Badge);
                    });
    type->addMethod(UserNotificationCenter::DID_RECEIVE_NOTIFICATION_RESPONSE,
                    [this](Object&, std::string_view, UserNotificationCenter&, const NotificationResponse& response,
                           UserNotificationCenter::ResponseHandler handler) {
                      calls.push_back("open " + response.notification.identifier);
                      handler();
                    });
    object = std::make_shared<Object>(type);
  }
};

class TellovantPushTest : public ::testing::Test {
 protected:
  // Version and foreground flag are in place before registerComponents runs in the body, so
  // components see them from their creation on. A derived fixture passes other values here instead
  // of changing them inside a test.
  explicit TellovantPushTest(std::string systemVersion = "16.0", bool showInForeground = false)
      : app({{"CFBundleIdentifier", std::string("com.example.push")},
             {"tellovant.sdk.ShowNotificationInForeground", showInForeground}}) {
    hostkit::DeviceProfile profile;
    profile.systemVersion = std::move(systemVersion);
    hostkit::Device::setProfile(profile);
    // Ties the main queue to the test thread: posted work waits until the test drains or runs the
    // queue, so the test decides when it happens.
    hostkit::MainQueue::main().bindToCurrentThread();
    // An earlier test may have left a delegate on the shared center. It is cleared before a
    // registrator exists, because a registrator adopts the delegate it finds as the host's.
    center.setDelegate(nullptr);
    center.setAuthorizationAnswer(true);
    resolver = TellovantComponentHelper::registerComponents();
    // Registration installs the system-log printer; the test reads the lines instead.
    sdk::internal::core::log::LogHelper::setPlatformLogPrinter(test_support::recordingLogPrinter());
    test_support::recordingLogPrinter()->clear();
    // Has to happen before a push is handled, so that the recorder and not the real controller
    // receives it. The fixture keeps its own pointer to the same recorder for the checks.
    resolver->overrideComponentInstance<TellovantPushNotificationsController>(controller);
  }
  ~TellovantPushTest() override {
    // Leftover main-queue work runs first, while the fixture's members are still alive.
    // Registrators local to a test body are already gone by now.
    hostkit::MainQueue::main().drain();
    center.setDelegate(nullptr);
    resolver.reset();
    // Resetting the member above drops just the fixture's reference. The injector's link is cut
    // separately, so that this test's components do not turn up in the next one.
    TellovantInjector::defaultInjector().setComponentResolver(nullptr);
    hostkit::Device::setProfile({});
  }

  void present(const NotificationPayload& payload, std::vector<NotificationOptions>& answers) {
    // The callback refers to answers, so the vector must outlive it. Appending instead of
    // overwriting exposes a handler that is called twice or not at all, since the tests compare
    // with a one-element vector.
    center.presentNotification({"shown", payload}, [&answers](NotificationOptions options) { answers.push_back(options); });
  }

  // Declaration order counts: the container is built first and destroyed last, after the injector
  // and the resolver that follow it here.
  test_support::TemporaryAppContainer app;
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<sdk::internal::core::component::PendingInjector>()};
  UserNotificationCenter& center = UserNotificationCenter::current();
  std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
  std::shared_ptr<sdk::internal::core::component::ComponentResolver> resolver;
};

TEST_F(TellovantPushTest, ThePlatformsRegistratorIsTheNotificationCentersDelegate) {
  auto registrator = std::dynamic_pointer_cast<TellovantPushRegistrator>(
      resolver->getComponent<sdk::pushnotifications::PushRegistrator>());
  ASSERT_NE(registrator, nullptr);
  // What the center holds is an object of the registrator's runtime class, not the C++ registrator
  // itself, so the check asks for the class and not for identity.
  EXPECT_TRUE(center.delegate()->isKindOfClass(*TellovantPushRegistrator::registratorClass()));
  EXPECT_EQ(resolver->getComponent<TellovantPushNotificationsController>(), controller);
}

TEST_F(TellovantPushTest, APushOfTheLibraryInTheForegroundIsHandedOnAndNotShown) {
  TellovantPushRegistrator registrator;
  std::vector<NotificationOptions> answers;
  present(libraryPush(), answers);
  EXPECT_EQ(answers, std::vector<NotificationOptions>{NotificationOptions::None});
  ASSERT_EQ(controller->received.size(), 1u);
  auto container = std::dynamic_pointer_cast<VisibleNotificationContainer>(controller->received[0]);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->getNotification()->getText(), "A friend liked your post");
  EXPECT_EQ(container->getUserGuid(), "user-1");

  bool completed = false;
  // Opening takes the click path alone: clicked grows to 1 while received stays at the 1 left by
  // the presentation above.
  center.openNotification({{"opened", libraryPush()}}, [&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_EQ(controller->clicked.size(), 1u);
  EXPECT_EQ(controller->received.size(), 1u);
}

class TellovantPushShownInForegroundTest : public TellovantPushTest {
 protected:
  TellovantPushShownInForegroundTest() : TellovantPushTest("16.0", true) {}
};

TEST_F(TellovantPushShownInForegroundTest, APushOfTheLibraryIsShownAndHandedOnOnlyWhenOpened) {
  TellovantPushRegistrator registrator;
  EXPECT_TRUE(registrator.showNotificationInForeground());
  std::vector<NotificationOptions> answers;
  present(libraryPush(), answers);
  // With the setting on, the center is told to show the push and the controller hears nothing yet;
  // the hand-over waits for the user to open it.
  EXPECT_EQ(answers, std::vector<NotificationOptions>{NotificationOptions::Alert | NotificationOptions::Sound});
  EXPECT_TRUE(controller->received.empty());
  // A null completion handler is accepted on this path, and the click still has to arrive.
  center.openNotification({{"opened", libraryPush()}}, nullptr);
  EXPECT_EQ(controller->clicked.size(), 1u);
}

TEST_F(TellovantPushTest, PushesOfOtherServicesGoToTheHostsOwnDelegate) {
  HostDelegate host;
  center.setDelegate(host.object);
  // Held by pointer so that the test can destroy the registrator at the end while the host is
  // still alive.
  auto registrator = std::make_unique<TellovantPushRegistrator>();
  // Taking over keeps the previous delegate: the registrator reports the host's object, while the
  // center now holds a different one standing in front of it.
  EXPECT_EQ(registrator->delegate(), host.object);
  EXPECT_NE(center.delegate(), host.object);

  std::vector<NotificationOptions> answers;
  present(OTHER_PUSH, answers);
  bool completed = false;
  center.openNotification({{"other", OTHER_PUSH}}, [&] { completed = true; });
  EXPECT_EQ(answers, std::vector<NotificationOptions>{NotificationOptions::Badge});
  EXPECT_TRUE(completed);
  // The names come from the notifications: present() uses the identifier "shown", the opened one
  // is "other". Both calls reach the host in that order and the controller sees neither.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"present shown", "open other"}));
  EXPECT_TRUE(controller->received.empty() && controller->clicked.empty());

  // When the registrator goes, the host's delegate gets its place back.
  registrator.reset();
  EXPECT_EQ(center.delegate(), host.object);
}

TEST_F(TellovantPushTest, AHostDelegateSetLaterIsWrappedAndAClearedOneLeavesTheRegistrator) {
  TellovantPushRegistrator registrator;
  std::vector<NotificationOptions> answers;
  present(OTHER_PUSH, answers);
  EXPECT_EQ(answers, std::vector<NotificationOptions>{NotificationOptions::None}) << "no host delegate yet";

  HostDelegate host;
  // Assigning a delegate while a registrator lives does not displace it: the new one is stored
  // behind it, and the center goes on holding an object of the registrator's class.
  center.setDelegate(host.object);
  EXPECT_EQ(registrator.delegate(), host.object);
  EXPECT_TRUE(center.delegate()->isKindOfClass(*TellovantPushRegistrator::registratorClass()));
  present(OTHER_PUSH, answers);
  EXPECT_EQ(host.calls, std::vector<std::string>{"present shown"});

  center.setDelegate(nullptr);
  EXPECT_EQ(registrator.delegate(), nullptr);
  EXPECT_TRUE(center.delegate()->isKindOfClass(*TellovantPushRegistrator::registratorClass()));
  present(OTHER_PUSH, answers);
  // By now answers holds None, Badge, None, so back() belongs to this third push. The host's count
  // staying at 1 shows that the cleared delegate was not called again.
  EXPECT_EQ(answers.back(), NotificationOptions::None);
  EXPECT_EQ(host.calls.size(), 1u);
}

// The application's delegate, recording the device tokens it is given.
struct TokenDelegate {
  std::vector<std::vector<uint8_t>> tokens;
  std::shared_ptr<Object> object;
  TokenDelegate() {
    auto type = Class::allocate("TokenDelegate");
    // As in HostDelegate, the lambda keeps this, so the struct must stay in place while the
    // application can still deliver a token.
    type->addMethod(ApplicationDelegate::DID_REGISTER_FOR_REMOTE_NOTIFICATIONS,
                    [this](Object&, std::string_view, Application&, const std::vector<uint8_t>& token) {
                      tokens.push_back(token);
                    });
    object = std::make_shared<Object>(type);
  }
};

TEST_F(TellovantPushTest, RegistrationAsksTheUserAndThenTheSystemForAToken) {
  auto application = Application::create();
  TokenDelegate delegate;
  application->setDelegate(delegate.object);
  TellovantPushRegistrator registrator;

  registrator.registerForPushNotifications(false);
  registrator.registerForPushNotifications(true);
  // Even on the main thread the calls do not reach the center at once, so the requested options
  // are still unset here.
  EXPECT_EQ(center.requestedAuthorizationOptions(), std::nullopt) << "registration waits for the main queue";
  // Keeps running the queue until the token arrives, for at most ten seconds. A single drain could
  // end too early, because the user's answer comes from another thread; the assertion stops the
  // test on a timeout.
  ASSERT_TRUE(hostkit::MainQueue::main().runUntil([&] { return !delegate.tokens.empty(); }, 10s));
  EXPECT_EQ(center.requestedAuthorizationOptions(), NotificationOptions::Alert | NotificationOptions::Sound);
  // Two calls above, one registration with the system.
  EXPECT_EQ(application->remoteNotificationRegistrationCount(), 1u);

  // The request starts on the main queue; the user's answer arrives on a thread of the system's.
  const auto awaitLine = [](std::string_view text) {
    // Without this drain the request would not start, and no line would come within the ten
    // seconds.
    hostkit::MainQueue::main().drain();
    return test_support::recordingLogPrinter()->waitForLine(text, 10s);
  };
  center.setAuthorizationAnswer(false);
  registrator.registerForPushNotifications(true);
  EXPECT_TRUE(awaitLine("Push notifications are not allowed by user."));
  // The answer is "allowed" but carries an error, and the error decides: the failure is logged and
  // no registration follows.
  center.setAuthorizationAnswer(true, hostkit::Error{"auth", 1, "the center is unavailable"});
  registrator.registerForPushNotifications(true);
  EXPECT_TRUE(awaitLine("Failed to register Push motifications: the center is unavailable"));
  // Gives a registration wrongly queued by the last two requests the chance to run, so that the
  // count of 1 really means neither led to one.
  hostkit::MainQueue::main().drain();
  EXPECT_EQ(application->remoteNotificationRegistrationCount(), 1u);
}

class TellovantPushBeforeVersion10Test : public TellovantPushTest {
 protected:
  TellovantPushBeforeVersion10Test() : TellovantPushTest("9.3") {}
};

TEST_F(TellovantPushBeforeVersion10Test, RegistrationRegistersTheAlertTypesOnceAndLeavesTheCenterAlone) {
  auto application = Application::create();
  TellovantPushRegistrator registrator;
  // On 9.3 a live registrator leaves the center without a delegate, unlike on 16.0.
  EXPECT_EQ(center.delegate(), nullptr);
  registrator.registerForPushNotifications(true);
  registrator.registerForPushNotifications(true);
  // One drain is enough here, as this path has no answer from another thread to wait for.
  hostkit::MainQueue::main().drain();
  EXPECT_EQ(application->currentUserNotificationTypes(), Application::Alert | Application::Sound);
  EXPECT_EQ(application->remoteNotificationRegistrationCount(), 1u);
}

// The controller itself, over the library's components with a recording analytics tracker; the library
// is not initialised, so a push the core delivers goes to the listeners at once and an opened one also
// waits as the pending push.
class TellovantPushNotificationsControllerTest : public TellovantPushTest {
 protected:
  TellovantPushNotificationsControllerTest() {
    resolver->overrideComponentInstance<sdk::internal::analytics::AnalyticsEventTracker>(tracker);
    resolver->getComponent<sdk::internal::core::LocalStorage>()->putString(
        sdk::internal::core::LocalStorageKey::USER_ID, "user-1");
    // Tracker and user id are set first, so the controller finds them whenever it looks them up.
    // It is built directly, because the base fixture has put the recorder in the resolver's place
    // for it.
    real = std::make_unique<TellovantPushNotificationsController>();
  }
  std::shared_ptr<VisibleNotificationContainer> pending() {
    // Reading also removes, so a second call returns null unless a new push was stored; the later
    // null checks depend on that.
    return resolver->getRepository<sdk::pushnotifications::PushNotificationsStateAppRepo>()
        ->getAndRemovePendingPushNotification();
  }
  static std::shared_ptr<VisibleNotificationContainer> container(const NotificationPayload& payload) {
    // The cast yields null for a container that is not a visible notification, so this helper is
    // meant for payloads with an alert.
    return std::dynamic_pointer_cast<VisibleNotificationContainer>(
        NotificationContainer::createByLookUpTellovantData(payload.dump()));
  }
  std::vector<test_support::RecordingAnalyticsEventTracker::Tracked> clicks() const {
    std::vector<test_support::RecordingAnalyticsEventTracker::Tracked> found;
    for (const auto& event : tracker->events()) {
      if (event.name == "push_notification_clicked") found.push_back(event);
    }
    return found;
  }

  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
  // Destroyed before the tracker and before the base fixture's destructor runs, so the resolver is
  // still there when the controller goes.
  std::unique_ptr<TellovantPushNotificationsController> real;
};

TEST_F(TellovantPushNotificationsControllerTest, AReceivedPushReachesTheCoreOnlyForTheStoredUser) {
  EXPECT_EQ(real->currentUserId(), "user-1");
  auto others = container(libraryPush("someone-else"));
  auto mine = container(libraryPush("user-1"));
  real->trackReceivedNotification(others);
  real->trackReceivedNotification(mine);
  // The stored id is "user-1", so the push for "someone-else" stops in the controller and does not
  // reach the listeners.
  EXPECT_FALSE(others->wasSentToListeners());
  EXPECT_TRUE(mine->wasSentToListeners());
  EXPECT_FALSE(mine->wasClicked());
  // A push that was merely received leaves nothing pending and adds no click event.
  EXPECT_EQ(pending(), nullptr);
  EXPECT_TRUE(clicks().empty());
}

TEST_F(TellovantPushNotificationsControllerTest, AnOpenedPushIsTrackedAndMarkedWhoeverItIsForAndThenProcessed) {
  auto others = container(libraryPush("someone-else", "n-2"));
  // The click path tracks and marks without comparing users, so this push counts as a click
  // although it is dropped later.
  real->trackNotificationClick(others);
  EXPECT_TRUE(others->wasClicked());
  EXPECT_EQ(pending(), nullptr) << "the core drops another user's push";

  auto mine = container(libraryPush("user-1"));
  real->trackNotificationClick(mine);
  EXPECT_TRUE(mine->wasClicked());
  EXPECT_EQ(pending(), mine);
  // Index 0 is the other user's click and index 1 this one. The assertion on the size guards the
  // access below.
  ASSERT_EQ(clicks().size(), 2u);
  EXPECT_EQ(clicks()[1].properties.at("g_nid"), "g-7");

  // A silent push has nothing to track: the policy handles the failure and nothing happens.
  const NotificationPayload silent = {{"tv_data", {{"s", 1}}}};
  real->trackNotificationClick(NotificationContainer::createByLookUpTellovantData(silent.dump()));
  real->trackReceivedNotification(NotificationContainer::createByLookUpTellovantData(silent.dump()));
  EXPECT_EQ(clicks().size(), 2u);
  EXPECT_EQ(pending(), nullptr);
}

}  // namespace
}  // namespace tellovant::ios

// The core facade over the shared component table, with a scripted server: the checks of its operation
// table with their exact messages, start-up through the initialiser (the queued action, the pending push,
// retries), app sessions from the activity stamps, the user reset, and its small life-cycle hooks.
#include "sdk/tellovant_shared.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/activities/post_author.h"
#include "sdk/activities/tags_query.h"
#include "sdk/error_code.h"
#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/iap/purchase_data.h"
#include "sdk/internal/analytics/analytics_event.h"
#include "sdk/internal/core/component/shared_component_helper.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/internet_connectivity.h"
#include "sdk/internal/core/network/reachability.h"
#include "sdk/internal/core/pending_ui_thread_handler.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/invites/access_helper.h"
#include "sdk/invites/browser_share_plugin.h"
#include "sdk/invites/invite_channels_descriptor.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/invites/localizable_text.h"
#include "sdk/invites/referral_data.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "sdk/invites/referred_user.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notification_listener.h"
#include "sdk/pushnotifications/notifications_query.h"
#include "sdk/pushnotifications/visible_notification_container.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/on_user_changed_listener.h"
#include "sdk/usermanagement/private_user.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "sdk/usermanagement/user_update_internal.h"
#include "sdk/usermanagement/users_query.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/fixed_fingerprint.h"
#include "tests/support/invite_test_doubles.h"
#include "tests/support/lifecycle_test_doubles.h"
#include "tests/support/manual_scheduled_executor.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant_shared_test {

using tellovant::sdk::Callback;
using tellovant::sdk::CompletionCallback;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantExceptionPtr;
using tellovant::sdk::TellovantShared;
using tellovant::sdk::internal::analytics::AnalyticsDispatcher;
using tellovant::sdk::internal::analytics::AnalyticsEventTracker;
using tellovant::sdk::internal::analytics::AnalyticsQueueComponent;
using tellovant::sdk::internal::analytics::TimestampCalculator;
using tellovant::sdk::internal::core::LinkHandler;
using tellovant::sdk::internal::core::LocalStorageKey;
using tellovant::sdk::internal::core::PendingUiThreadHandler;
using tellovant::sdk::internal::core::PurchaseDataCollector;
using tellovant::sdk::internal::core::SdkInitializer;
using tellovant::sdk::internal::core::SessionStateChecker;
using tellovant::sdk::internal::core::UiThreadHandler;
using tellovant::sdk::internal::core::component::SharedComponentHelper;
using tellovant::sdk::internal::core::exception::TellovantExceptionAdapter;
using tellovant::sdk::internal::core::network::InternetConnectivity;
using tellovant::sdk::internal::core::network::Reachability;
using tellovant::sdk::internal::core::repository::CoreAppRepo;
using tellovant::sdk::internal::core::repository::RepositoryScope;
using tellovant::sdk::invites::InvitesAppRepo;
using tellovant::sdk::pushnotifications::Notification;
using tellovant::sdk::pushnotifications::PushNotificationsStateAppRepo;
using tellovant::sdk::pushnotifications::VisibleNotificationContainer;
using tellovant::sdk::usermanagement::PrivateUser;
using tellovant::sdk::usermanagement::PublicUser;
using tellovant::sdk::usermanagement::UserManagementUserRepo;
using tellovant::test_support::CountingAnalyticsDispatcher;
using tellovant::test_support::CountingAnalyticsQueue;
using tellovant::test_support::HostInviteCallback;
using tellovant::test_support::InitStubLayer;
using tellovant::test_support::ManualScheduledExecutor;
using tellovant::test_support::RecordingAnalyticsEventTracker;
using tellovant::test_support::RecordingLinkHandler;
using tellovant::test_support::ScopedFakeSleeper;
using tellovant::test_support::ScriptedPlugin;
using tellovant::test_support::SettableTimestampCalculator;
using tellovant::test_support::UseCaseTestResolver;
using namespace std::chrono_literals;

// Lets a test turn the connection on and off between two calls to the same facade.
class SwitchableConnectivity final : public InternetConnectivity {
 public:
  bool isInternetAvailable() override { return online; }
  // Atomic because the test thread writes it while background runs may be reading it.
  std::atomic<bool> online{true};
};

// Does nothing, so that starting the SDK in a test neither intercepts purchases nor reads their
// history.
class IgnoredPurchases final : public PurchaseDataCollector {
 public:
  void startPurchaseInterceptor() override {}
  void readPurchaseHistory() override {}
};

// The scripted server, also answering the look-up of users by identity with `usersFound` users.
class Server final : public InitStubLayer {
 public:
  // Ignores its arguments; usersFound alone decides the answer. With 2 it gives the keys fb-0 and
  // fb-1 with the user ids 2000 and 2001, and with 0 an empty map.
  Observable<PublicUsersByKey> getPublicUsersByAuthIdentities(OptionalText, OptionalTexts) override {
    PublicUsersByKey users;
    for (int i = 0; i < usersFound; ++i) {
      users.emplace("fb-" + std::to_string(i), PrivateUser::Builder("200" + std::to_string(i)).build());
    }
    return Observable<PublicUsersByKey>::just(users);
  }
  // One is the number with which the look-up of a single user succeeds; the look-up test sets 0
  // and 2 to provoke its two errors.
  int usersFound = 1;
};

// Keeps the outcome for later checks. The counter goes up on success and on failure alike, so a
// test that waits for one call also stops waiting when the operation fails.
template <class T>
class Recorded final : public Callback<T> {
 public:
  void onSuccess(T result) override {
    value = std::move(result);
    ++calls;
  }
  void onFailure(TellovantExceptionPtr error) override {
    failure = std::move(error);
    ++calls;
  }
  std::optional<T> value;
  TellovantExceptionPtr failure;
  int calls = 0;
};

// Counts successes only. A test that expects a failure waits for the failure pointer to be set and
// then checks that successes is still 0.
class RecordedCompletion final : public CompletionCallback {
 public:
  void onSuccess() override { ++successes; }
  void onFailure(TellovantExceptionPtr error) override { failure = std::move(error); }
  int successes = 0;
  TellovantExceptionPtr failure;
};

class CountingUserChangedListener final : public tellovant::sdk::usermanagement::OnUserChangedListener {
 public:
  void onUserChanged() override {
    ++calls;
    // Kept so that a test can check on which thread the listener was told.
    thread = std::this_thread::get_id();
  }
  int calls = 0;
  std::thread::id thread;
};

// The initialiser of the table, retrying on the test's executor.
class InitializerProvider final : public tellovant::sdk::internal::core::component::ComponentProvider<SdkInitializer> {
 public:
  explicit InitializerProvider(std::shared_ptr<ManualScheduledExecutor> executor) : executor_(std::move(executor)) {}
  std::shared_ptr<SdkInitializer> provideComponent(tellovant::sdk::internal::core::component::ComponentResolver& resolver) override {
    // Reachability and the session checker are taken from the component table, so the initialiser
    // works on the same objects as the facade. The executor is the test's own: a retry waits there
    // until the test moves time forward.
    return std::make_shared<SdkInitializer>(resolver.getComponent<Reachability>(),
                                            resolver.getComponent<SessionStateChecker>(), executor_);
  }

 private:
  std::shared_ptr<ManualScheduledExecutor> executor_;
};

// Runs the facade over the shared component table with the outer parts replaced: connectivity,
// analytics, the clock, links, purchases, the fingerprint and the retry timer. Tests steer these
// replacements and read their counters. Background work goes through env, whose main queue the
// test thread runs itself.
class FacadeTest : public ::testing::Test {
 protected:
  FacadeTest() {
    auto& resolver = *env.resolver;
    resolver.injectComponentInstance<InternetConnectivity>(connectivity);
    resolver.injectComponentInstance<AnalyticsDispatcher>(dispatcher);
    resolver.injectComponentInstance<TimestampCalculator>(clock);
    resolver.injectComponentInstance<AnalyticsEventTracker>(tracker);
    resolver.injectComponentInstance<AnalyticsQueueComponent>(queue);
    resolver.injectComponentInstance<LinkHandler>(std::make_shared<RecordingLinkHandler>());
    resolver.injectComponentInstance<PurchaseDataCollector>(std::make_shared<IgnoredPurchases>());
    resolver.injectComponentInstance<tellovant::sdk::internal::core::Fingerprint>(
        std::make_shared<tellovant::test_support::FixedFingerprint>());
    // Given as a provider and not as an instance, because the initialiser needs components that
    // this constructor does not inject. They are asked for when the initialiser is first needed,
    // after the registration below.
    resolver.registerComponentProvider<SdkInitializer>(std::make_shared<InitializerProvider>(retries));
    // Runs last, with the replacements already in the table. The tests read the counters of those
    // replacements, so the registration has to leave them in use.
    SharedComponentHelper::registerSharedComponentProviders(resolver);
  }

  // The facade, built by the resolver on first use.
  TellovantShared& facade() {
    // Built when a test first asks for it, so that a test can still replace a component
    // beforehand, as the one for the start event does. Later calls give the same object.
    if (!facade_) facade_ = env.resolver->getComponent<TellovantShared>();
    return *facade_;
  }
  std::shared_ptr<CoreAppRepo> coreAppRepo() { return env.repository<CoreAppRepo>(); }
  // Sets the state of both scopes directly, without the initialiser. Tests of argument checks get
  // past the initialised check this way without a start through the server.
  void markInitialized() {
    coreAppRepo()->completeInitialization(RepositoryScope::SESSION);
    coreAppRepo()->completeInitialization(RepositoryScope::USER);
  }
  // Runs the main thread until the session is initialised and every background run has ended.
  void settle() {
    // Both conditions are needed: the session can count as initialised while a background run is
    // still at work, and that run could change counters which the test reads next.
    env.runMainUntil([&] { return facade().isSessionInitialized() && env.schedulers->allRunsEnded(); });
  }
  // Starts initialisation through the facade and runs the main thread until the session is initialised.
  void initialize() {
    facade().init(std::string("app-1"));
    settle();
  }

  // Declared first, so it is in force before the other members are built and is removed after they
  // are gone.
  ScopedFakeSleeper sleeper;
  // Must stand before env, which takes it in its own initialiser: members are built in the order
  // of their declaration.
  std::shared_ptr<Server> server = std::make_shared<Server>();
  UseCaseTestResolver env{server};
  std::shared_ptr<SwitchableConnectivity> connectivity = std::make_shared<SwitchableConnectivity>();
  std::shared_ptr<CountingAnalyticsDispatcher> dispatcher = std::make_shared<CountingAnalyticsDispatcher>();
  std::shared_ptr<SettableTimestampCalculator> clock = std::make_shared<SettableTimestampCalculator>();
  std::shared_ptr<RecordingAnalyticsEventTracker> tracker = std::make_shared<RecordingAnalyticsEventTracker>();
  std::shared_ptr<CountingAnalyticsQueue> queue = std::make_shared<CountingAnalyticsQueue>();
  std::shared_ptr<ManualScheduledExecutor> retries = std::make_shared<ManualScheduledExecutor>();

 private:
  std::shared_ptr<TellovantShared> facade_;
};

// --- The operation table's checks -------------------------------------------------------------------------

// The code and message of the error `action` raises, upgraded as the bridge upgrades it; {-1, ""} for none.
std::pair<int32_t, std::string> failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    // std::current_exception gives the exception only while it is being handled, so the conversion
    // has to happen inside this block. It also gives exceptions of different classes one form,
    // with a code and a message to compare.
    auto error = TellovantExceptionAdapter::upgradeToTellovantException(std::current_exception());
    return {error->getErrorCode(), error->message().value_or("")};
  }
  return {-1, ""};
}

using Operation = std::function<void(TellovantShared&)>;
struct Named {
  // The name expected in the error message, which need not be the name of the method that is
  // called.
  std::string name;
  Operation call;
};

// The test keeps no handle to the callback made here, so it suits calls that are expected to fail
// in a check before an outcome.
template <class T>
std::shared_ptr<Callback<T>> callback() {
  return std::make_shared<Recorded<T>>();
}
std::shared_ptr<CompletionCallback> completion() { return std::make_shared<RecordedCompletion>(); }
std::shared_ptr<tellovant::sdk::usermanagement::AuthIdentity> identity() {
  return tellovant::sdk::usermanagement::AuthIdentity::createFacebookIdentity("token");
}
const std::vector<std::string> kIds{"1"};
// Only the product id is set, which is enough for a call that is refused because the SDK is not
// initialised.
std::shared_ptr<tellovant::sdk::iap::PurchaseData> purchase() {
  return tellovant::sdk::iap::PurchaseData::Builder().withProductId("gold").build();
}
using Users = std::vector<std::shared_ptr<PublicUser>>;
using References = std::vector<std::shared_ptr<tellovant::sdk::usermanagement::UserReference>>;
using Posts = TellovantShared::Posts;
using Post = std::shared_ptr<tellovant::sdk::activities::ActivityPost>;
using UserMap = std::unordered_map<std::string, std::shared_ptr<PublicUser>>;

// The operations with the online check, each called with valid arguments.
std::vector<Named> onlineOperations() {
  using namespace tellovant::sdk;
  // The arguments have to be valid because several operations check them before the connection. A
  // bad one would then be reported in place of the missing connection, and the row would test the
  // wrong rule.
  return {
      {"resetUser", [](TellovantShared& f) { f.resetUser(completion()); }},
      {"setLanguage", [](TellovantShared& f) { f.setLanguage("de"); }},
      {"sendInvite", [](TellovantShared& f) { f.sendInvite("email", nullptr, nullptr, nullptr); }},
      {"setUserDetails",
       [](TellovantShared& f) { f.setUserDetails(std::make_shared<usermanagement::UserUpdateInternal>(), nullptr); }},
      {"addAuthIdentity", [](TellovantShared& f) { f.addAuthIdentity(identity(), nullptr); }},
      {"removeAuthIdentity", [](TellovantShared& f) { f.removeAuthIdentity("facebook", completion()); }},
      {"switchUser", [](TellovantShared& f) { f.switchUser(identity(), completion()); }},
      {"getUserByAuthIdentity",
       [](TellovantShared& f) { f.getUserByAuthIdentity("facebook", "1", callback<std::shared_ptr<PublicUser>>()); }},
      {"getUsersByAuthIdentities",
       [](TellovantShared& f) { f.getUsersByAuthIdentities("facebook", kIds, callback<UserMap>()); }},
      {"getUserById", [](TellovantShared& f) { f.getUserById("1", callback<std::shared_ptr<PublicUser>>()); }},
      {"findUsers",
       [](TellovantShared& f) { f.findUsers(usermanagement::UsersQuery::usersByDisplayName("a"), callback<References>()); }},
      {"addFriend", [](TellovantShared& f) { f.addFriend("1", callback<int32_t>()); }},
      {"addFriendsByAuthIdentities",
       [](TellovantShared& f) { f.addFriendsByAuthIdentities("facebook", kIds, callback<int32_t>()); }},
      {"removeFriend", [](TellovantShared& f) { f.removeFriend("1", callback<int32_t>()); }},
      {"removeFriendsByAuthIdentities",
       [](TellovantShared& f) { f.removeFriendsByAuthIdentities("facebook", kIds, callback<int32_t>()); }},
      {"setFriends", [](TellovantShared& f) { f.setFriends(kIds, completion()); }},
      {"setFriendsByAuthIdentities",
       [](TellovantShared& f) { f.setFriendsByAuthIdentities("facebook", kIds, completion()); }},
      {"isFriend", [](TellovantShared& f) { f.isFriend("1", callback<bool>()); }},
      {"getFriendsCount", [](TellovantShared& f) { f.getFriendsCount(callback<int32_t>()); }},
      {"getFriends", [](TellovantShared& f) { f.getFriends(0, 10, callback<Users>()); }},
      {"getSuggestedFriends",
       [](TellovantShared& f) {
         f.getSuggestedFriends(0, 10, callback<std::vector<std::shared_ptr<socialgraph::SuggestedFriend>>>());
       }},
      {"getFriendsReferences", [](TellovantShared& f) { f.getFriendsReferences(callback<References>()); }},
      {"registerForPushNotifications", [](TellovantShared& f) { f.registerForPushNotifications(); }},
      {"registerOnPushServer", [](TellovantShared& f) { f.registerOnPushServer("token", nullptr); }},
      {"getNotifications",
       [](TellovantShared& f) {
         f.getNotifications(pushnotifications::NotificationsQuery::readAndUnread(),
                            callback<std::vector<std::shared_ptr<Notification>>>());
       }},
      {"getNotificationsCount",
       [](TellovantShared& f) {
         f.getNotificationsCount(pushnotifications::NotificationsCountQuery::readAndUnread(), callback<int32_t>());
       }},
      {"setNotificationsRead", [](TellovantShared& f) { f.setNotificationsRead(kIds, true, completion()); }},
      {"setPushNotificationsEnabled", [](TellovantShared& f) { f.setPushNotificationsEnabled(true, completion()); }},
      {"isPushNotificationsEnabled", [](TellovantShared& f) { f.isPushNotificationsEnabled(callback<bool>()); }},
      {"sendNotification",
       [](TellovantShared& f) {
         f.sendNotification(kIds, pushnotifications::NotificationContent::notificationWithText("hi"),
                            callback<std::shared_ptr<pushnotifications::NotificationsSummary>>());
       }},
      {"getStickyActivities", [](TellovantShared& f) { f.getStickyActivities("g-global", callback<Posts>()); }},
      {"getActivities",
       [](TellovantShared& f) { f.getActivities(activities::ActivitiesQuery::postsForGlobalFeed(), callback<Posts>()); }},
      {"getActivity", [](TellovantShared& f) { f.getActivity("1", callback<Post>()); }},
      {"postActivity",
       [](TellovantShared& f) { f.postActivity(activities::ActivityPostContentInternal::toFeed("g-global"), callback<Post>()); }},
      {"likeActivity", [](TellovantShared& f) { f.likeActivity("1", true, callback<Post>()); }},
      {"getActivityLikers",
       [](TellovantShared& f) {
         f.getActivityLikers("1", 0, 10, callback<std::vector<std::shared_ptr<activities::PostAuthor>>>());
       }},
      {"reportActivity",
       [](TellovantShared& f) { f.reportActivity("1", activities::ReportingReason::SPAM, completion()); }},
      {"deleteActivity", [](TellovantShared& f) { f.deleteActivity("1", completion()); }},
      {"findTags",
       [](TellovantShared& f) { f.findTags(activities::TagsQuery::tagsForGlobalFeed(), callback<std::vector<std::string>>()); }},
  };
}

// The operations with only the initialised check, which therefore name it whether online or not.
std::vector<Named> initialisedOperations() {
  using namespace tellovant::sdk;
  // The second row calls isInviteChannelAvailable but is listed as getInviteChannels, since that
  // is the name its error gives.
  return {
      {"getInviteChannels", [](TellovantShared& f) { f.getInviteChannels(); }},
      {"getInviteChannels", [](TellovantShared& f) { f.isInviteChannelAvailable("email"); }},
      {"createInviteLink", [](TellovantShared& f) { f.createInviteLink(nullptr, nullptr); }},
      {"getUserId", [](TellovantShared& f) { f.getUserId(); }},
      {"getDisplayName", [](TellovantShared& f) { f.getDisplayName(); }},
      {"getAvatarUrl", [](TellovantShared& f) { f.getAvatarUrl(); }},
      {"getPrivateProperty", [](TellovantShared& f) { f.getPrivateProperty("k"); }},
      {"getPublicProperty", [](TellovantShared& f) { f.getPublicProperty("k"); }},
      {"hasPrivateProperty", [](TellovantShared& f) { f.hasPrivateProperty("k"); }},
      {"hasPublicProperty", [](TellovantShared& f) { f.hasPublicProperty("k"); }},
      {"getAllPublicProperties", [](TellovantShared& f) { f.getAllPublicProperties(); }},
      {"getAllPrivateProperties", [](TellovantShared& f) { f.getAllPrivateProperties(); }},
      {"isAnonymous", [](TellovantShared& f) { f.isAnonymous(); }},
      {"getAuthIdentities", [](TellovantShared& f) { f.getAuthIdentities(); }},
      {"trackPurchase", [](TellovantShared& f) { f.trackPurchase(purchase()); }},
      {"getReferralData", [](TellovantShared& f) { f.getReferralData(nullptr); }},
      {"getReferredUsers",
       [](TellovantShared& f) { f.getReferredUsers(callback<std::vector<std::shared_ptr<invites::ReferredUser>>>()); }},
  };
}

TEST_F(FacadeTest, PrerequisiteChecksNameTheOperation) {
  for (const auto& operation : onlineOperations()) {
    SCOPED_TRACE(operation.name);
    // The SDK is never initialised in this test, so while offline both prerequisites are missing.
    // Getting NO_INTERNET shows that the connection is checked first; switching it on then brings
    // out the second check of the same operation.
    connectivity->online = false;
    EXPECT_EQ(failureOf([&] { operation.call(facade()); }),
              std::make_pair(ErrorCode::NO_INTERNET,
                             "Can not call " + operation.name + " when internet connection is off"));
    connectivity->online = true;
    EXPECT_EQ(failureOf([&] { operation.call(facade()); }),
              std::make_pair(ErrorCode::ILLEGAL_STATE,
                             "Tellovant SDK should be initialized before calling " + operation.name));
  }
  // Offline on purpose: an operation of this group that also looked at the connection would answer
  // NO_INTERNET here.
  connectivity->online = false;
  for (const auto& operation : initialisedOperations()) {
    SCOPED_TRACE(operation.name);
    EXPECT_EQ(failureOf([&] { operation.call(facade()); }),
              std::make_pair(ErrorCode::ILLEGAL_STATE,
                             "Tellovant SDK should be initialized before calling " + operation.name));
  }
  // A refused call must stop before the server. Both counters start from zero and only count up,
  // so their sum is zero only if neither moved.
  EXPECT_EQ(server->authentications + server->channelLists, 0);
}

TEST_F(FacadeTest, ManualPurchasesAreTrackedOnlyWhileTrackingIsNotAutomatic) {
  using tellovant::sdk::iap::PurchaseData;
  // Passes the initialised check without a start, so the event counted below comes from the
  // purchase alone.
  markInitialized();
  PurchaseData::Builder complete;
  complete.withProductId(std::string("gems.100"))
      .withProductType(PurchaseData::ProductType::ITEM)
      .withProductTitle(std::string("100 gems"))
      .withPrice(4.99F)
      .withPriceCurrency(std::string("EUR"))
      .withPurchaseDate(1700000000);
  facade().trackPurchase(complete.build());
  // A fatal check, because the next line reads the first event and there would be none to read if
  // this failed.
  ASSERT_EQ(tracker->names(), std::vector<std::string>{"inapp_purchase"});
  EXPECT_EQ(tracker->events()[0].properties.at("source"), "manual");

  // Changes the setting in the repository that the facade consults, after a manual purchase has
  // gone through. The same purchase is refused from here on, so the setting is read at each call.
  env.repository<tellovant::sdk::iap::InAppPurchaseAppRepo>()->setPurchaseTrackingEnabled(true);
  EXPECT_EQ(failureOf([&] { facade().trackPurchase(complete.build()); }),
            std::make_pair(ErrorCode::ILLEGAL_STATE,
                           std::string("trackPurchase an be called only if automatic purchase tracking is disabled on "
                                       "dashboard.")));
  // The refused purchase must leave no event behind, so the one from the first call is still
  // alone.
  EXPECT_EQ(tracker->events().size(), 1u);
}

TEST_F(FacadeTest, ArgumentChecksComeInTheirOrderWithTheirMessages) {
  using namespace tellovant::sdk;
  // With the initialised check out of the way, the connection and the arguments decide the outcome
  // of each row.
  markInitialized();
  struct Case {
    // Whether the connection is up during the call. A row with false that still expects 204 shows
    // that the argument is checked before the connection, or that the operation does not look at
    // the connection. getUserById is the opposite case: offline it answers 702 although its
    // arguments are null as well.
    bool online;
    Operation call;
    int32_t code;
    std::string message;
  };
  const std::string callbackNull = "Callback can not be null";
  // Rows with more than one bad argument show which check wins. getFriends(0, 0, nullptr) reports
  // the callback, getFriends(-1, 0, ...) the limit, and with a limit of 10 the offset of -1 is
  // reported, so the order is callback, limit, offset. For getUserById the id comes before the
  // callback. Moving a check inside an operation changes the message in such a row.
  const std::vector<Case> cases = {
      {true, [](auto& f) { f.getFriends(0, 0, callback<Users>()); }, 204, "Limit can not be less ot equal zero"},
      {true, [](auto& f) { f.getFriends(-1, 0, callback<Users>()); }, 204, "Limit can not be less ot equal zero"},
      {true, [](auto& f) { f.getFriends(-1, 10, callback<Users>()); }, 204, "Offset can not be less than zero"},
      {true, [](auto& f) { f.getFriends(0, 0, nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.getSuggestedFriends(0, 0, nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.getUserById(std::nullopt, nullptr); }, 204, "UserId can not be null"},
      {false, [](auto& f) { f.getUserById(std::nullopt, nullptr); }, 702,
       "Can not call getUserById when internet connection is off"},
      {false, [](auto& f) { f.getNotifications(nullptr, nullptr); }, 204, callbackNull},
      {false, [](auto& f) { f.getNotifications(nullptr, callback<std::vector<std::shared_ptr<Notification>>>()); },
       204, "Query can not be null"},
      {false, [](auto& f) { f.getNotificationsCount(nullptr, callback<int32_t>()); }, 204, "Query can not be null"},
      {false, [](auto& f) { f.setNotificationsRead(std::nullopt, false, completion()); }, 204,
       "Notifications list can not be null"},
      {false, [](auto& f) { f.setPushNotificationsEnabled(true, nullptr); }, 204, callbackNull},
      {false, [](auto& f) { f.isPushNotificationsEnabled(nullptr); }, 204, callbackNull},
      {false, [](auto& f) { f.sendNotification(std::vector<std::string>{}, nullptr, nullptr); }, 204,
       "User list can not be null"},
      {false, [](auto& f) { f.sendNotification(kIds, nullptr, nullptr); }, 204, "Notification content can not be null"},
      {false, [](auto& f) { f.sendNotification(kIds, pushnotifications::NotificationContent::notificationWithText("x"), nullptr); },
       204, callbackNull},
      {true, [](auto& f) { f.setNotificationListener(nullptr); }, 205, "Can not set null NotificationListener"},
      {true, [](auto& f) { f.resetUser(nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.setUserDetails(nullptr, nullptr); }, 204, "UserUpdate can not be null"},
      {true, [](auto& f) { f.addAuthIdentity(nullptr, nullptr); }, 204, "AuthIdentity can not be null"},
      {true, [](auto& f) { f.switchUser(nullptr, completion()); }, 204, "AuthIdentity can not be null"},
      {true, [](auto& f) { f.switchUser(identity(), nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.removeAuthIdentity(std::nullopt, nullptr); }, 204, "ProviderId can not be null"},
      {true, [](auto& f) { f.removeAuthIdentity("facebook", nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.getUserByAuthIdentity(std::nullopt, "1", nullptr); }, 204, "Provider id can not be null"},
      {true, [](auto& f) { f.getUserByAuthIdentity("facebook", std::nullopt, nullptr); }, 204,
       "User id can not be null"},
      {true, [](auto& f) { f.getUsersByAuthIdentities("facebook", std::nullopt, nullptr); }, 204,
       "List of user ids can not be null"},
      {true, [](auto& f) { f.findUsers(nullptr, nullptr); }, 204, "Query can not be null"},
      {true, [](auto& f) { f.addFriend(std::nullopt, nullptr); }, 204, "UserID can not be null"},
      {true, [](auto& f) { f.isFriend("1", nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.addFriendsByAuthIdentities("facebook", std::nullopt, nullptr); }, 204,
       "User ids list can not be null"},
      {true, [](auto& f) { f.setFriendsByAuthIdentities(std::nullopt, kIds, nullptr); }, 204,
       "Provider id can not be null"},
      {true, [](auto& f) { f.setFriends(std::nullopt, nullptr); }, 204, "User ids list can not be null"},
      {true, [](auto& f) { f.getFriendsCount(nullptr); }, 204, callbackNull},
      {false, [](auto& f) { f.getPrivateProperty(std::nullopt); }, 204, "Key can not be null"},
      {false, [](auto& f) { f.hasPublicProperty(std::nullopt); }, 204, "Key can not be null"},
      {false, [](auto& f) { f.setOnUserChangedListener(nullptr); }, 204, "OnUserChangedListener can not be null"},
      {false, [](auto& f) { f.isInviteChannelAvailable(""); }, 204,
       "ChannelId should be one of the constants defined in InviteChannelIds class"},
      {false, [](auto& f) { f.registerInviteChannelPlugin(std::nullopt, nullptr); }, 204,
       "Can not call registerInviteChannelPlugin with null channelId"},
      {false, [](auto& f) { f.registerInviteChannelPlugin("email", nullptr); }, 204,
       "Can not call registerInviteChannelPlugin with null sharedInviteProviderPlugin"},
      {false, [](auto& f) { f.setLanguage(""); }, 204, "Can not set null or empty language"},
      {false, [](auto& f) { f.trackPurchase(nullptr); }, 204, "PurchaseData cannot be null"},
      {true, [](auto& f) { f.getStickyActivities("", nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.getStickyActivities("", callback<Posts>()); }, 204, "Feed can not be null or empty"},
      {true, [](auto& f) { f.getActivities(nullptr, nullptr); }, 204, "Query can not be null"},
      {true, [](auto& f) { f.getActivities(activities::ActivitiesQuery::postsForGlobalFeed(), nullptr); }, 204,
       callbackNull},
      {true,
       [](auto& f) {
         // The query is made inside the action, so an error raised by withLimit would be caught
         // and compared in the same way as one raised by getActivities.
         auto query = activities::ActivitiesQuery::postsForGlobalFeed();
         query->withLimit(0);
         f.getActivities(query, callback<Posts>());
       },
       204, "Limit should be greater that zero"},
      {true, [](auto& f) { f.getActivity(std::nullopt, nullptr); }, 204, "Activity ID can not be null"},
      {true, [](auto& f) { f.postActivity(nullptr, nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.likeActivity("1", true, nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.getActivityLikers(std::nullopt, 0, 1, nullptr); }, 204, "Activity ID can not be null"},
      {true, [](auto& f) { f.reportActivity("1", std::nullopt, completion()); }, 204, "ReportingReason can not be null"},
      {true, [](auto& f) { f.deleteActivity("1", nullptr); }, 204, callbackNull},
      {true, [](auto& f) { f.findTags(nullptr, nullptr); }, 204, "Tags query can not be null"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Several rows share one message, so the position is needed to find the row that failed.
    SCOPED_TRACE("case " + std::to_string(i) + ": " + cases[i].message);
    // Set anew for each row, as the facade and its connectivity are shared by the whole table.
    connectivity->online = cases[i].online;
    EXPECT_EQ(failureOf([&] { cases[i].call(facade()); }), std::make_pair(cases[i].code, cases[i].message));
  }
}

// --- Start-up -------------------------------------------------------------------------------------------

TEST_F(FacadeTest, ASuccessfulStartRunsTheQueuedActionThenThePendingPush) {
  // Written by the actions and by the listener, so that one list shows the order between them.
  std::vector<std::string> order;
  class Listener final : public tellovant::sdk::pushnotifications::NotificationListener {
   public:
    explicit Listener(std::vector<std::string>& order) : order_(order) {}
    bool onNotificationReceived(const std::shared_ptr<Notification>&, bool) override {
      order_.push_back("push");
      return true;
    }

   private:
    std::vector<std::string>& order_;
  };
  facade().setNotificationListener(std::make_shared<Listener>(order));
  facade().whenInitialized([&] { order.push_back("first action"); });
  // Replaces the action queued on the line above: a single action is held, and "first action" is
  // missing from the order expected below.
  facade().whenInitialized([&] { order.push_back("action"); });
  auto notification = std::make_shared<Notification>("n1", false, Notification::NotificationType::DIRECT, 1,
                                                     std::string("title"), std::string("text"), 0,
                                                     tellovant::sdk::pushnotifications::ActionData{});
  // Saved before the start, so it is the start that has to deliver it to the listener.
  env.repository<PushNotificationsStateAppRepo>()->savePendingPushNotificationWithExpiration(
      std::make_shared<VisibleNotificationContainer>("1001", notification));

  initialize();
  // The session can be ready while work posted to the main queue is still waiting. This runs the
  // queue until two entries are there, and the comparison then checks which ones and in what
  // order.
  env.runMainUntil([&] { return order.size() == 2; });
  EXPECT_EQ(order, (std::vector<std::string>{"action", "push"}));
  // Delivering the push also removed it, so it cannot be delivered a second time by a later start.
  EXPECT_EQ(env.repository<PushNotificationsStateAppRepo>()->getAndRemovePendingPushNotification(), nullptr);

  // Once initialised, an action runs at once, before whenInitialized returns.
  bool ran = false;
  facade().whenInitialized([&] { ran = true; });
  EXPECT_TRUE(ran);
  // And a second init does nothing.
  facade().init(std::string("app-1"));
  EXPECT_EQ(server->authentications, 1);
  // No retry may be left on the executor after a start that succeeded, or the SDK would try to
  // start again later.
  EXPECT_EQ(retries->pending(), 0u);
}

TEST_F(FacadeTest, AFailedStartKeepsTheActionAndThePushAndIsRetried) {
  // Scripts a failure for one authentication. The retry further down succeeds without the script
  // being changed.
  server->failWith({{"authenticateSdk", ErrorCode::UNKNOWN}});
  int actions = 0;
  facade().whenInitialized([&] { ++actions; });
  auto notification = std::make_shared<Notification>("n1", false, Notification::NotificationType::DIRECT, 1,
                                                     std::string("title"), std::string("text"), 0,
                                                     tellovant::sdk::pushnotifications::ActionData{});
  auto pushes = env.repository<PushNotificationsStateAppRepo>();
  auto pending = std::make_shared<VisibleNotificationContainer>("1001", notification);
  pushes->savePendingPushNotificationWithExpiration(pending);

  facade().init(std::string("app-1"));
  // The scheduled retry is the sign that the first attempt has ended in failure, since the facade
  // reports nothing to the test.
  env.runMainUntil([&] { return retries->pending() == 1; });
  EXPECT_EQ(actions, 0);
  // Compares pointers, so it is the saved container itself that is still there. Reading it also
  // removes it, so the retry below has no push to deliver and only the action is left to observe.
  EXPECT_EQ(pushes->getAndRemovePendingPushNotification(), pending);
  EXPECT_FALSE(facade().isSessionInitialized());
  EXPECT_EQ(retries->nextDelay(), std::chrono::milliseconds(SdkInitializer::RETRY_DELAY_MILLIS));

  // Time on this executor moves only when the test moves it. Going forward by exactly the delay is
  // enough for the retry to run.
  retries->advance(std::chrono::milliseconds(SdkInitializer::RETRY_DELAY_MILLIS));
  // The action was held through the failed attempt and is run by the one that succeeds, without
  // being queued again.
  env.runMainUntil([&] { return actions == 1; });
  EXPECT_TRUE(facade().isSessionInitialized());
  // One authentication that failed and one that succeeded; more would mean that a single failure
  // led to several retries.
  EXPECT_EQ(server->authentications, 2);
}

TEST_F(FacadeTest, AnActionQueuedWhileTheSessionCommitsRunsExactlyOnce) {
  // Each round queues an action on another thread while the start completes; it must run once.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    // Puts both scopes back to a state from which init starts again. Without this, init would do
    // nothing from the second round on, because the session would still be initialised.
    coreAppRepo()->initializationFailed(RepositoryScope::SESSION);
    coreAppRepo()->initializationFailed(RepositoryScope::USER);
    // Atomic because the action may run on the other thread, if that one finds the session ready,
    // or on this one, if the action was held until the start completed.
    std::atomic<int> runs{0};
    facade().init(std::string("app-1"));
    // The timing differs from round to round. whenInitialized may come before the session is
    // ready, after it, or just as it changes. The last case is the dangerous one: the action could
    // be stored after the start has looked for it, or be run by both sides.
    std::thread other([&] { facade().whenInitialized([&] { ++runs; }); });
    settle();
    // Once the thread has ended, its action has been either run or stored, so the wait below
    // cannot miss a call that is still on its way.
    other.join();
    env.runMainUntil([&] { return runs.load() > 0; });
    // Runs what is still posted to the main queue, so that a second run of the action shows up in
    // the count before it is checked.
    env.mainQueue.drain();
    EXPECT_EQ(runs.load(), 1);
  }
}

// --- App sessions ---------------------------------------------------------------------------------------

TEST_F(FacadeTest, AppSessionsFollowTheActivityStamps) {
  const int64_t t = clock->now;
  struct Step {
    std::string what;  // "active" or "inactive"
    int64_t at;
    std::vector<std::string> events;  // tracked by this step
  };
  // A pause of up to 60 s continues the session, a longer one ends it. From t+50 to t+110 is 60 s,
  // so nothing is tracked; from t+120 to t+181 is 61 s, so the old session ends and a new one
  // starts. The step at t+300 follows an activation and not a deactivation, so there is no moment
  // at which the old session could end, and only a start is tracked.
  const std::vector<Step> steps = {
      {"active", t, {"app_session_start"}},          // first activation ever
      {"inactive", t + 10, {}},
      {"active", t + 30, {}},                        // back within a minute
      {"inactive", t + 50, {}},
      {"active", t + 110, {}},                       // exactly 60 s away
      {"inactive", t + 120, {}},
      {"active", t + 181, {"app_session_end", "app_session_start"}},  // 61 s away
      {"active", t + 300, {"app_session_start"}},    // never deactivated since
  };
  // The tracker keeps collecting over the whole run. This marks the first event not yet given to a
  // step, so that each step is compared with its own events only.
  size_t seen = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what + " at +" + std::to_string(step.at - t));
    // Set before the call, because the facade takes the stamp for the step from this clock.
    clock->now = step.at;
    if (step.what == "active") {
      facade().trackAppSessionEvent();
    } else {
      facade().applicationDidBecomeInactive();
    }
    const auto events = tracker->events();
    std::vector<std::string> names;
    for (size_t i = seen; i < events.size(); ++i) names.push_back(events[i].name);
    seen = events.size();
    EXPECT_EQ(names, step.events);
  }
  // The end covers the last activation (t+110) up to the last deactivation (t+120), stamped at its start.
  const auto end = tracker->events().at(1);
  EXPECT_EQ(end.properties.at("duration"), "10");
  EXPECT_EQ(end.timestamp, t + 110);
  EXPECT_EQ(env.storage->getLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP), t + 300);
  // The activation at t+181 used up the stamp from t+120 and removed it. This is why the step at
  // t+300 finds no pause to measure.
  EXPECT_FALSE(env.storage->contains(LocalStorageKey::APPLICATION_DID_BECOME_INACTIVE_EVENT_TIMESTAMP));
  EXPECT_EQ(queue->flushes, 3);  // each deactivation writes the queued events
}

TEST_F(FacadeTest, AResetWithoutAnActiveStampReportsNoSessionEnd) {
  initialize();
  facade().resetUser(completion());
  // No activation was reported in this test, so there is no stamp from which a duration could be
  // counted and the end is left out. The start of the new session is tracked all the same. The
  // events come from the call itself, so its completion is not awaited.
  EXPECT_EQ(tracker->names(), std::vector<std::string>{"app_session_start"});
}

TEST_F(FacadeTest, ResettingTheUserContinuesWithANewAnonymousUser) {
  initialize();
  auto listener = std::make_shared<CountingUserChangedListener>();
  // Set after the start, so that only the change made by the reset is counted.
  facade().setOnUserChangedListener(listener);
  const int64_t t = clock->now;
  // Tracks a session start and stores the activation stamp at t. With the clock 40 further on, the
  // reset has a session of 40 to close.
  facade().trackAppSessionEvent();
  clock->now = t + 40;
  // Taken just before the reset, as the start of the SDK may already have moved both counters;
  // only the growth is checked below.
  const int stops = dispatcher->stops;
  const int starts = dispatcher->starts;

  auto done = std::make_shared<RecordedCompletion>();
  facade().resetUser(done);
  // The events are tracked at once, whatever the outcome.
  const auto events = tracker->events();
  // A fatal check, since the lines below read events 1 and 2. Event 0 is the session start tracked
  // before the reset.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].name, "app_session_end");
  EXPECT_EQ(events[1].properties.at("duration"), "40");
  EXPECT_EQ(events[2].name, "app_session_start");
  // The new session starts at the moment of the reset, so the next session end will be measured
  // from here and not from t.
  EXPECT_EQ(env.storage->getLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP), t + 40);
  EXPECT_EQ(queue->flushes, 1);

  // The completion and the listener are told separately, so the wait covers both before the state
  // is read.
  env.runMainUntil([&] { return done->successes == 1 && listener->calls == 1; });
  // The test thread runs the main queue itself, so being told on this thread means being told on
  // the main one.
  EXPECT_EQ(listener->thread, std::this_thread::get_id());
  EXPECT_EQ(facade().getUserId(), "1002");
  EXPECT_TRUE(facade().isAnonymous());
  EXPECT_EQ(env.storage->getString(LocalStorageKey::USER_ID), "1002");
  // The last authentication request names no user, which is how the server is asked for a new
  // anonymous user and not for the old one again.
  EXPECT_FALSE(server->requests().back()->getUserId().has_value());
  // Dispatch is stopped once and started once by a reset that succeeds, and it is running at the
  // end.
  EXPECT_EQ(dispatcher->stops, stops + 1);
  EXPECT_EQ(dispatcher->starts, starts + 1);
  EXPECT_TRUE(dispatcher->dispatching);
}

TEST_F(FacadeTest, AFailedResetStartsDispatchAgainAndKeepsTheQueuedEvents) {
  initialize();
  struct Case {
    std::string failingStep;
    int32_t code;
  };
  // The flush finds no server for the queued event; the authentication is refused.
  const std::vector<Case> cases = {{"flush", ErrorCode::UNKNOWN}, {"authentication", ErrorCode::USER_IS_BANNED}};
  // Both cases use the same facade. resetUser refuses to run when the SDK is not initialised, so
  // the second round also shows that a failed reset leaves the SDK usable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failingStep);
    // Empties what the start or the round before left in the queue, so that the size checked at
    // the end counts only this round's event.
    queue->clearQueue();
    if (c.failingStep == "flush") {
      // One event makes the flush do real work, and that work fails. In the other round the queue
      // is empty, so the reset gets past the flush and reaches the authentication that is scripted
      // to fail.
      queue->queueEvent(tellovant::sdk::internal::analytics::AnalyticsEvent::create("level_up", nullptr, 1, "e-1"));
    } else {
      server->failWith({{"authenticateSdk", c.code}});
    }
    const int starts = dispatcher->starts;
    auto done = std::make_shared<RecordedCompletion>();
    facade().resetUser(done);
    env.runMainUntil([&] { return static_cast<bool>(done->failure); });
    EXPECT_EQ(done->successes, 0);
    EXPECT_TRUE(dispatcher->dispatching);
    // Dispatch was stopped for the reset and must be started exactly once on the way out of a
    // failure; otherwise later events would stay in the queue.
    EXPECT_EQ(dispatcher->starts, starts + 1);
    // The event that could not be sent must still be there, so 1 is expected after a failed flush
    // and 0 in the round that queued nothing.
    EXPECT_EQ(queue->getQueueSize(), c.failingStep == "flush" ? 1 : 0);
  }
}

// --- Small hooks ----------------------------------------------------------------------------------------

TEST_F(FacadeTest, OnResumeCompletesEachHeldInviteOnce) {
  auto invite = std::make_shared<HostInviteCallback>();
  env.repository<InvitesAppRepo>()->addPendingSuccessCallback(invite);
  facade().onResume();
  // The first call completes the held invite and lets go of it, so this second one finds nothing
  // to complete and the count stays at 1.
  facade().onResume();
  EXPECT_EQ(invite->completed, 1);
}

TEST_F(FacadeTest, TheBrowserSharePluginServesFacebookFromTheStart) {
  // The result is not needed. The call builds the facade, and building it is what registers the
  // plugin, without init having been called.
  facade();
  // The cast gives null for a plugin of another class as well as for a missing one, so both would
  // fail this check.
  EXPECT_NE(std::dynamic_pointer_cast<tellovant::sdk::invites::BrowserSharePlugin>(
                env.repository<InvitesAppRepo>()->getInviteChannelPlugin("facebook")),
            nullptr);
}

TEST_F(FacadeTest, TheStartEventReleasesHeldPostsOnlyOfAHoldingHandler) {
  // The holding handler wraps one that posts to the test's main queue. It replaces the handler in
  // the table before the facade is first built, so the facade works with this one.
  auto pending = std::make_shared<PendingUiThreadHandler>(
      std::make_shared<tellovant::ios::TellovantUiThreadHandler>(env.mainQueue));
  env.resolver->overrideComponentInstance<UiThreadHandler>(pending);
  bool ran = false;
  pending->post([&] { ran = true; });
  // Draining shows that the post is held back by the handler and is not just waiting in the main
  // queue.
  env.mainQueue.drain();
  EXPECT_FALSE(ran);
  facade().handleOnStartUnityEvent();
  // Releasing the post only hands it on to the main queue, so the queue has to be run once more
  // before the action has taken effect.
  env.mainQueue.drain();
  EXPECT_TRUE(ran);
}

TEST_F(FacadeTest, ResetClearsStorageAndStopsDispatch) {
  env.storage->putString(LocalStorageKey::USER_ID, "1001");
  // Storage is filled and dispatch started by hand, so that the reset has something to undo and
  // the two checks cannot pass on the initial state.
  dispatcher->startDispatching();
  facade().reset();
  EXPECT_FALSE(env.storage->contains(LocalStorageKey::USER_ID));
  EXPECT_FALSE(dispatcher->dispatching);
}

TEST_F(FacadeTest, LanguageAndInviteChannelAnswers) {
  // Asked before the start: unlike the operations listed above, reading the language needs no
  // initialised SDK.
  EXPECT_EQ(facade().getLanguage(), "en");
  initialize();
  auto channel = tellovant::sdk::invites::AccessHelper::newInviteChannel(
      "email", std::make_shared<tellovant::sdk::invites::LocalizableText>(std::string("E-mail")), std::nullopt, true, 1, nullptr, nullptr);
  // Replaces what the start stored with a descriptor that has the email channel alone, so the
  // answers below depend only on what is set here.
  env.repository<tellovant::sdk::invites::InvitesSessionRepo>()->setInviteChannelsDescriptor(
      std::make_shared<tellovant::sdk::invites::InviteChannelsDescriptor>(
          nullptr, tellovant::sdk::invites::InviteChannelsDescriptor::Channels{channel}));
  facade().registerInviteChannelPlugin("email", std::make_shared<ScriptedPlugin>());
  EXPECT_TRUE(facade().isInviteChannelAvailable("email"));
  // Channel ids are compared with their case, so this is a different id from the one that is
  // available.
  EXPECT_FALSE(facade().isInviteChannelAvailable("Email"));
}

TEST_F(FacadeTest, ReferralDataIsAnsweredOnceTheAppIsActive) {
  using namespace tellovant::sdk::invites;
  class Recording final : public FetchReferralDataCallback {
   public:
    void onSuccess(std::shared_ptr<ReferralData> data) override { answers.push_back(std::move(data)); }
    void onFailure(TellovantExceptionPtr) override { ++failures; }
    std::vector<std::shared_ptr<ReferralData>> answers;
    int failures = 0;
  };
  initialize();
  auto referral = AccessHelper::newReferralData("token-1", std::string("1001"), std::string("email"), true, true,
                                                false, false, {}, {});
  env.repository<InvitesAppRepo>()->setReferralData(referral);
  auto request = std::make_shared<Recording>();
  facade().getReferralData(request);
  // The request is held, not refused: neither an answer nor a failure has arrived, although the
  // data is already in the repository.
  EXPECT_TRUE(request->answers.empty());  // the app has not become active yet
  // Tells the fetcher directly that the app has become active. The waiting request is answered
  // inside this call, so the main queue need not be run.
  env.resolver->getComponent<ReferralDataFetcher>()->onResume(std::nullopt);
  // Compares pointers in a list of one, so the stored object itself was handed over, and only
  // once.
  EXPECT_EQ(request->answers, std::vector<std::shared_ptr<ReferralData>>{referral});
  EXPECT_EQ(request->failures, 0);
}

TEST_F(FacadeTest, TheLookUpOfOneIdentityNarrowsTheAnswerToOneUser) {
  initialize();
  struct Case {
    int found;
    int32_t code;  // -1: success
    std::string message;
  };
  // The answer of the look-up is a map that can hold any number of users. None is treated as the
  // caller's mistake, an illegal argument, while two for a single id is treated as an illegal
  // state. The code of -1 marks the row that must succeed.
  const std::vector<Case> cases = {
      {0, ErrorCode::ILLEGAL_ARGUMENT, "No Tellovant User found for provided arguments"},
      {1, -1, ""},
      {2, ErrorCode::ILLEGAL_STATE, "API returned unexpected amount of responses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    server->usersFound = c.found;
    auto result = std::make_shared<Recorded<std::shared_ptr<PublicUser>>>();
    facade().getUserByAuthIdentity("facebook", "fb-0", result);
    // Waits for either outcome, so a wrong success or failure is caught by the checks below and
    // not by waiting on.
    env.runMainUntil([&] { return result->calls == 1; });
    if (c.code < 0) {
      // Fatal, because the next line reads the value through two levels and must not do so when
      // there is none.
      ASSERT_TRUE(result->value.has_value());
      // With one user the server gives the key fb-0 and the id 2000, so the user's own id is
      // checked and not the id at the provider.
      EXPECT_EQ((*result->value)->getId(), "2000");
    } else {
      ASSERT_TRUE(result->failure);
      EXPECT_EQ(result->failure->getErrorCode(), c.code);
      EXPECT_EQ(result->failure->message(), c.message);
    }
  }
}

}  // namespace tellovant_shared_test

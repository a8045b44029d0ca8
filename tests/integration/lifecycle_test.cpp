// The SDK's life cycle as an app lives it, against the emulator over real HTTP: the component tables
// of the core and the platform in a temporary app container whose Info.plist holds the app id, the
// facade's start-up through the initialiser and the initialisation chain to the committed session, a
// second launch signing in again, time-outs retried through the emulator's fault switches, the wait for
// the network, each facade operation reaching its use case and the server, and the user reset.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OlvexService.h"
#include "emulator/src/fault.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/Injection/tellovant_component_helper.h"
#include "ios-library/Internal/Injection/tellovant_injector.h"
#include "sdk/activities/activities_query.h"
#include "sdk/activities/activity_post.h"
#include "sdk/activities/activity_post_content_internal.h"
#include "sdk/activities/post_author.h"
#include "sdk/activities/tags_query.h"
#include "sdk/callback.h"
#include "sdk/completion_callback.h"
#include "sdk/internal/core/component/pending_injector.h"
#include "sdk/internal/core/local_storage.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/network/olvex_client_factory.h"
#include "sdk/internal/core/network/reachability.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/functional/reactive/schedulers_factory.h"
#include "sdk/invites/invite_callback.h"
#include "sdk/invites/referred_user.h"
#include "sdk/pushnotifications/notification.h"
#include "sdk/pushnotifications/notification_content.h"
#include "sdk/pushnotifications/notifications_query.h"
#include "sdk/pushnotifications/notifications_summary.h"
#include "sdk/pushnotifications/push_registrator.h"
#include "sdk/socialgraph/suggested_friend.h"
#include "sdk/tellovant_shared.h"
#include "sdk/usermanagement/add_auth_identity_callback.h"
#include "sdk/usermanagement/auth_identity.h"
#include "sdk/usermanagement/conflict_user.h"
#include "sdk/usermanagement/on_user_changed_listener.h"
#include "sdk/usermanagement/user_reference.h"
#include "sdk/usermanagement/user_update_internal.h"
#include "sdk/usermanagement/users_query.h"
#include "tests/integration/pipeline_fixture.h"
#include "tests/integration/recorded_arguments.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/invite_test_doubles.h"
#include "tests/support/stepping_sleeper.h"
#include "tests/support/temporary_app_container.h"
#include "tests/support/tracking_schedulers_factory.h"

namespace tellovant::integration {
namespace {

using emulator::EmulatorServer;
using emulator::Fault;
using sdk::Callback;
using sdk::CompletionCallback;
using sdk::TellovantExceptionPtr;
using sdk::TellovantShared;
using sdk::usermanagement::PublicUser;
using namespace std::chrono_literals;

// Counts one outcome of any callback kind the facade takes.
class Outcomes {
 public:
  int count() const { return count_; }
  const TellovantExceptionPtr& failure() const { return failure_; }
  void succeeded() { ++count_; }
  void failed(TellovantExceptionPtr error) {
    // The latest failure is kept: a later success adds to the count but does not clear it, so a
    // test that shares one object between several calls can still see that one of them failed.
    failure_ = std::move(error);
    ++count_;
  }

 private:
  // A plain integer without a lock, so the callbacks have to arrive on the thread that polls it,
  // here the one bound to the main queue.
  int count_ = 0;
  TellovantExceptionPtr failure_;
};

// Joins a typed callback to a shared Outcomes. The test waits on the count and reads the value
// here, which stays empty until a success.
template <class T>
class Awaited final : public Callback<T> {
 public:
  explicit Awaited(std::shared_ptr<Outcomes> outcomes) : outcomes_(std::move(outcomes)) {}
  void onSuccess(T result) override {
    // The value is stored before the count rises, so a wait that ends on the count finds the
    // result in place.
    value = std::move(result);
    outcomes_->succeeded();
  }
  void onFailure(TellovantExceptionPtr error) override { outcomes_->failed(std::move(error)); }
  std::optional<T> value;

 private:
  std::shared_ptr<Outcomes> outcomes_;
};

class AwaitedCompletion final : public CompletionCallback {
 public:
  explicit AwaitedCompletion(std::shared_ptr<Outcomes> outcomes) : outcomes_(std::move(outcomes)) {}
  void onSuccess() override { outcomes_->succeeded(); }
  void onFailure(TellovantExceptionPtr error) override { outcomes_->failed(std::move(error)); }

 private:
  std::shared_ptr<Outcomes> outcomes_;
};

class AwaitedInvite final : public sdk::invites::InviteCallback {
 public:
  explicit AwaitedInvite(std::shared_ptr<Outcomes> outcomes) : outcomes_(std::move(outcomes)) {}
  void onComplete() override { outcomes_->succeeded(); }
  // A cancelled invite counts as a success: these tests ask whether the call came to an end
  // without an error, not which way the user went.
  void onCancel() override { outcomes_->succeeded(); }
  void onError(TellovantExceptionPtr error) override { outcomes_->failed(std::move(error)); }

 private:
  std::shared_ptr<Outcomes> outcomes_;
};

// Takes the place of the platform's registration and counts the calls that pass true; a call with
// false leaves the count alone.
class CountingPushRegistrator final : public sdk::pushnotifications::PushRegistrator {
 public:
  void registerForPushNotifications(bool flag) override {
    if (flag) ++registrations;
  }
  // Atomic, so a registration may come from another thread than the one that reads the count.
  std::atomic<int> registrations{0};
};

// Does nothing on either call, which keeps purchase tracking out of the start-up and out of the
// recorded requests.
class IgnoredPurchases final : public sdk::internal::core::PurchaseDataCollector {
 public:
  void startPurchaseInterceptor() override {}
  void readPurchaseHistory() override {}
};

class CountingUserChangedListener final : public sdk::usermanagement::OnUserChangedListener {
 public:
  void onUserChanged() override { ++calls; }
  int calls = 0;
};

// Starts with a launched but uninitialised SDK: components are registered and the facade exists,
// while init is left to the test so that it can first set listeners or take the network away. A
// test may launch again to play the app's next start in the same container.
class LifecycleTest : public PipelineFixture {
 protected:
  LifecycleTest() {
    // The queue has to belong to this thread before the launch, since the tests drain it from here
    // and callbacks posted to it run just when they do.
    hostkit::MainQueue::main().bindToCurrentThread();
    launch();
  }
  ~LifecycleTest() override {
    // Opened before the wait for quiet: a run still held between two network polls could not end
    // otherwise, and the teardown would sit out its full ten seconds.
    polls->open();
    awaitQuiet();
    // The facade and the resolver are let go once no run is under way, so no use case loses its
    // components in the middle of its work.
    facade.reset();
    resolver.reset();
    // The library's components go before the app container they keep their files in.
    ios::TellovantInjector::defaultInjector().setComponentResolver(nullptr);
  }

  // Registers the library's components as the app's load does, with the emulator as the server, a
  // switchable network, and quiet push registration and purchase tracking.
  void launch() {
    resolver = ios::TellovantComponentHelper::registerComponents();
    // The replacements are made before the facade is requested below. Components built while it is
    // resolved then pick them up; one made later could miss an instance already created.
    resolver->overrideComponentInstance<core::network::OlvexClientFactory>(factory);
    resolver->overrideComponentInstance<core::network::InternetConnectivity>(connectivity);
    resolver->overrideComponentInstance<sdk::internal::functional::reactive::SchedulersFactory>(schedulers);
    resolver->overrideComponentInstance<sdk::pushnotifications::PushRegistrator>(pushRegistrator);
    resolver->overrideComponentInstance<core::PurchaseDataCollector>(std::make_shared<IgnoredPurchases>());
    // Built by hand so that it shares both the switchable connectivity and the stepped sleeper,
    // which is what lets a test decide when the next poll happens.
    resolver->overrideComponentInstance<core::network::Reachability>(
        std::make_shared<core::network::Reachability>(connectivity, polls));
    // On a second launch this assignment drops the earlier facade. Its runs should have ended by
    // then, hence the call to awaitQuiet before launching again.
    facade = resolver->getComponent<TellovantShared>();
  }

  // Lets every use-case run end and the main queue empty.
  void awaitQuiet() {
    // Not fatal, as the destructor calls this too and the rest of the teardown has to run even
    // after a time-out.
    EXPECT_TRUE(hostkit::MainQueue::main().runUntil([&] { return schedulers->allRunsEnded(); }, 10s));
    // The last run may have posted its callback just before it ended, so the queue is emptied once
    // more after the runs are done.
    hostkit::MainQueue::main().drain();
  }
  void runMainUntil(const std::function<bool()>& done) {
    // Gives up after 20 seconds. The fatal failure returns from this helper alone, so the calling
    // test continues with its next line.
    ASSERT_TRUE(hostkit::MainQueue::main().runUntil(done, 20s)) << "timed out waiting on the main thread";
  }
  // Starts the SDK as an app with automatic initialisation does and waits until the queued action ran.
  void startAndWait() {
    bool ready = false;
    // Registered before init, so the action is queued while the SDK is not yet ready and its
    // running marks the end of the start-up.
    facade->whenInitialized([&] { ready = true; });
    // No app id is passed; it has to come from the settings in the app container.
    facade->init(std::nullopt);
    runMainUntil([&] { return ready; });
  }
  std::string storedUserId() {
    // Reads the local storage directly, past the facade, to see what the next launch would find. A
    // missing entry becomes an empty string.
    return resolver->getComponent<core::LocalStorage>()->getString(core::LocalStorageKey::USER_ID).value_or("");
  }

  // The container is declared before the other members of this class, so it exists when they are
  // built and goes after them. It also stays in place across a second launch, which is how the
  // stored credentials survive.
  test_support::TemporaryAppContainer app{{{"CFBundleIdentifier", std::string("com.example.testapp")},
                                           {"tellovant.sdk.AppId", std::string(EmulatorServer::kDefaultAppId)}}};
  test_support::InjectionScopedDefaultInjector injector{std::make_shared<core::component::PendingInjector>()};
  // Delivers on the platform's main queue and keeps track of the runs, which is what awaitQuiet
  // asks about.
  std::shared_ptr<test_support::TrackingSchedulersFactory> schedulers =
      std::make_shared<test_support::TrackingSchedulersFactory>(hostkit::MainQueue::main());
  // The network monitor's waits between polls, stepped by the test.
  std::shared_ptr<test_support::SteppingSleeper> polls = std::make_shared<test_support::SteppingSleeper>();
  std::shared_ptr<CountingPushRegistrator> pushRegistrator = std::make_shared<CountingPushRegistrator>();
  std::shared_ptr<core::component::ComponentResolver> resolver;
  std::shared_ptr<TellovantShared> facade;
};

TEST_F(LifecycleTest, StartsFromTheAppIdInTheAppsSettingsToACommittedSession) {
  auto listener = std::make_shared<CountingUserChangedListener>();
  // Set before the start, so that the change made by the first sign-in is counted as well.
  facade->setOnUserChangedListener(listener);
  startAndWait();

  EXPECT_TRUE(facade->isSessionInitialized());
  EXPECT_EQ(requestsOf("authenticateSdk"), 1u);
  EXPECT_EQ(requestsOf("getInviteProviders"), 1u);
  EXPECT_EQ(requestsOf("processAppOpen"), 1u);
  const auto signIn = argumentsOf<olvex::OlvexService_authenticateSdk_args>(server.requests().of("authenticateSdk")[0]);
  EXPECT_EQ(signIn.request.appId, EmulatorServer::kDefaultAppId);
  // A first launch has no stored user, and the field is left out of the request, not sent empty.
  // The second launch below is the counterpart, with the id filled in.
  EXPECT_FALSE(signIn.request.__isset.userId);

  const auto userId = facade->getUserId();
  ASSERT_TRUE(userId.has_value());
  // The id is checked in storage too, because the second sign-in depends on it being saved and not
  // just held by the facade.
  EXPECT_EQ(storedUserId(), *userId);
  EXPECT_TRUE(facade->isAnonymous());
  EXPECT_EQ(facade->getLanguage(), "en");
  EXPECT_FALSE(facade->getInviteChannels().empty());
  // Both effects may come after the action that ended the start-up, so they are waited for. The
  // counts have to match exactly: a second notification arriving first would turn this into a
  // time-out.
  runMainUntil([&] { return listener->calls == 1 && pushRegistrator->registrations == 1; });

  // The next launch of the app signs in again as the same user with the stored credentials.
  awaitQuiet();
  // New components over the same container and the same server. The old session object is gone, so
  // what the second start knows of the user has to come from storage.
  launch();
  startAndWait();
  // The server keeps its record across launches: index 0 is the first launch's sign-in and index 1
  // this one's.
  const auto again = argumentsOf<olvex::OlvexService_authenticateSdk_args>(server.requests().of("authenticateSdk")[1]);
  EXPECT_EQ(again.request.userId, *userId);
  EXPECT_EQ(facade->getUserId(), userId);
}

TEST_F(LifecycleTest, ATimeOutInTheChainRunsItAgainAsTheSameUser) {
  // The call's own retries spend the first four time-outs; the chain then runs once more.
  server.faults().arm(heldBack().forFunction("getInviteProviders").times(4));
  // The start-up's calls run one after the other: the authentication, then the four held back.
  factory->expectClients({false, true, true, true, true});
  // The whole sequence, failed run included, takes place inside this wait. The caller of
  // whenInitialized sees one late start and no error.
  startAndWait();
  // Attempts one to four are held back and time out in the first run of the chain. The fifth, made
  // in the second run, gets through: 4 + 1 = 5.
  EXPECT_EQ(requestsOf("getInviteProviders"), 5u);
  // The chain starts again from its beginning, so there is a second authentication as well. Fatal,
  // because index 1 is read next.
  ASSERT_EQ(requestsOf("authenticateSdk"), 2u);
  const auto retried = argumentsOf<olvex::OlvexService_authenticateSdk_args>(server.requests().of("authenticateSdk")[1]);
  // The first run had already signed in, and the repeat has to reuse that user. Without the id the
  // server would be asked for another new user, leaving the first one orphaned.
  EXPECT_EQ(retried.request.userId, facade->getUserId());
  // Three pauses of the call's own retries, one of the chain's.
  EXPECT_EQ(sleeper->durations(), std::vector<std::chrono::milliseconds>(4, 1s));
}

TEST_F(LifecycleTest, TheInitialiserWaitsForTheNetwork) {
  // Switched off before init, so the very first check already finds no network.
  connectivity->online = false;
  facade->init(std::nullopt);
  // Returns once the monitor has entered its first wait. Stepping before that point would race
  // with the thread that polls.
  ASSERT_TRUE(polls->awaitWaits(1));
  polls->step();
  // Reaching a second wait proves that the monitor checked again after the step and still found no
  // network. The two checks below therefore look at a settled state and not at a start that is
  // merely slow.
  ASSERT_TRUE(polls->awaitWaits(2));
  EXPECT_EQ(server.requests().size(), 0u);
  EXPECT_FALSE(facade->isSessionInitialized());

  connectivity->online = true;
  // Ends the second wait; the check that follows it finds the network and the start-up goes on.
  polls->step();
  runMainUntil([&] { return facade->isSessionInitialized(); });
  // Exactly two waits, so the monitor did not pause again after the network was back.
  EXPECT_EQ(polls->durations(), std::vector<std::chrono::milliseconds>(2, 1000ms));
  EXPECT_EQ(requestsOf("authenticateSdk"), 1u);
}

// Each operation of the facade, the server function its use case calls, and how to call it.
struct Reach {
  // The name under which the server records the call. Two rows may share it, so the loop compares
  // counts and not mere presence.
  std::string function;
  std::function<void(TellovantShared&, const std::shared_ptr<Outcomes>&)> call;
};

// The result type cannot be deduced from the argument, so callers name it, as in awaited<bool>(o).
// The value is dropped, since the table looks at the outcome alone.
template <class T>
std::shared_ptr<Callback<T>> awaited(const std::shared_ptr<Outcomes>& outcomes) {
  return std::make_shared<Awaited<T>>(outcomes);
}
std::shared_ptr<CompletionCallback> completion(const std::shared_ptr<Outcomes>& outcomes) {
  return std::make_shared<AwaitedCompletion>(outcomes);
}

// The rows run in order on one session and one server, and later rows build on earlier ones: an
// identity is added and then removed, a friend added before being looked up, a post made before it
// is liked, reported and deleted. Reordering or removing a row can break those after it.
TEST_F(LifecycleTest, EachOperationReachesItsUseCaseAndTheServerAndSucceeds) {
  using namespace sdk;
  using Users = std::vector<std::shared_ptr<PublicUser>>;
  using References = std::vector<std::shared_ptr<usermanagement::UserReference>>;
  using UserMap = std::unordered_map<std::string, std::shared_ptr<PublicUser>>;
  startAndWait();
  // The counterpart for the friend and lookup rows, made directly on the server. Its "facebook"
  // identity lets the same user be addressed by id or by identity, and the last row signs in with
  // it.
  const auto other = server.state().createUser(EmulatorServer::kDefaultAppId).userId;
  olvex::THIdentity identity;
  identity.__set_provider("facebook");
  identity.__set_providerId("fb-1");
  identity.__set_accessToken("token");
  server.state().addIdentityById(other, identity);
  const std::vector<std::string> ids{other};
  // Names the same user as the list above, by identity instead of by user id.
  const std::vector<std::string> fbIds{"fb-1"};
  using Posts = TellovantShared::Posts;
  using Post = std::shared_ptr<activities::ActivityPost>;
  std::string postId;  // the activity the feed rows work on, once posted

  const std::vector<Reach> table = {
      {"updateUser",
       [](auto& f, auto& o) {
         // Also gives the current user the name that the findUsers row searches for.
         auto update = std::make_shared<usermanagement::UserUpdateInternal>();
         update->withDisplayName(std::string("Ann"));
         f.setUserDetails(update, completion(o));
       }},
      {"addIdentity",
       [](auto& f, auto& o) {
         class Identity final : public usermanagement::AddAuthIdentityCallback {
          public:
           explicit Identity(std::shared_ptr<Outcomes> outcomes) : outcomes_(std::move(outcomes)) {}
           void onComplete() override { outcomes_->succeeded(); }
           void onFailure(TellovantExceptionPtr error) override { outcomes_->failed(std::move(error)); }
           // A conflict is an answer of the server too, so it counts as reached and not as a
           // failure.
           void onConflict(std::shared_ptr<usermanagement::ConflictUser>) override { outcomes_->succeeded(); }

          private:
           std::shared_ptr<Outcomes> outcomes_;
         };
         // The provider name has to match the one in the next row, which removes this identity
         // again.
         f.addAuthIdentity(usermanagement::AuthIdentity::createCustomIdentity("game", "g-1", "token"),
                           std::make_shared<Identity>(o));
       }},
      {"removeIdentity", [](auto& f, auto& o) { f.removeAuthIdentity("game", completion(o)); }},
      {"getPublicUser", [&](auto& f, auto& o) { f.getUserById(other, awaited<std::shared_ptr<PublicUser>>(o)); }},
      {"getPublicUsersByIdentity",
       [](auto& f, auto& o) { f.getUserByAuthIdentity("facebook", "fb-1", awaited<std::shared_ptr<PublicUser>>(o)); }},
      {"getPublicUsersByIdentity",
       [&](auto& f, auto& o) { f.getUsersByAuthIdentities("facebook", fbIds, awaited<UserMap>(o)); }},
      {"findUsers",
       [](auto& f, auto& o) { f.findUsers(usermanagement::UsersQuery::usersByDisplayName("Ann"), awaited<References>(o)); }},
      {"addFriend", [&](auto& f, auto& o) { f.addFriend(other, awaited<int32_t>(o)); }},
      {"isFriend", [&](auto& f, auto& o) { f.isFriend(other, awaited<bool>(o)); }},
      {"getFriendsCount", [](auto& f, auto& o) { f.getFriendsCount(awaited<int32_t>(o)); }},
      {"getFriends", [](auto& f, auto& o) { f.getFriends(0, 10, awaited<Users>(o)); }},
      {"getSuggestedFriends",
       [](auto& f, auto& o) {
         f.getSuggestedFriends(0, 10, awaited<std::vector<std::shared_ptr<socialgraph::SuggestedFriend>>>(o));
       }},
      {"getMentionFriends", [](auto& f, auto& o) { f.getFriendsReferences(awaited<References>(o)); }},
      {"removeFriend", [&](auto& f, auto& o) { f.removeFriend(other, awaited<int32_t>(o)); }},
      {"addFriendsByIdentity",
       [&](auto& f, auto& o) { f.addFriendsByAuthIdentities("facebook", fbIds, awaited<int32_t>(o)); }},
      {"removeFriendsByIdentity",
       [&](auto& f, auto& o) { f.removeFriendsByAuthIdentities("facebook", fbIds, awaited<int32_t>(o)); }},
      {"setFriends", [&](auto& f, auto& o) { f.setFriends(ids, completion(o)); }},
      {"setFriendsByIdentity",
       [&](auto& f, auto& o) { f.setFriendsByAuthIdentities("facebook", fbIds, completion(o)); }},
      {"createInviteUrl",
       [](auto& f, auto& o) { f.createInviteLink(nullptr, awaited<std::optional<std::string>>(o)); }},
      {"createInviteUrl",
       [](auto& f, auto& o) {
         // A plugin for the channel has to be there before the send. The scripted one ends the
         // invite without a user, so the outcome arrives by itself.
         f.registerInviteChannelPlugin("email", std::make_shared<test_support::ScriptedPlugin>());
         f.sendInvite("email", nullptr, nullptr, std::make_shared<AwaitedInvite>(o));
       }},
      {"updateSession", [](auto& f, auto& o) {
         // This call takes no callback, so the row reports its own success straight away. The
         // loop's second condition, a new request on the server, is what is really waited for
         // here.
         f.setLanguage("de");
         o->succeeded();
       }},
      {"registerPushTarget", [](auto& f, auto& o) { f.registerOnPushServer("00ff", completion(o)); }},
      {"getNotificationsList",
       [](auto& f, auto& o) {
         f.getNotifications(pushnotifications::NotificationsQuery::readAndUnread(),
                            awaited<std::vector<std::shared_ptr<pushnotifications::Notification>>>(o));
       }},
      {"getNotificationsCount",
       [](auto& f, auto& o) {
         f.getNotificationsCount(pushnotifications::NotificationsCountQuery::readAndUnread(), awaited<int32_t>(o));
       }},
      {"setNotificationsStatus",
       [](auto& f, auto& o) { f.setNotificationsRead(std::vector<std::string>{"n-1"}, true, completion(o)); }},
      {"setPushNotificationsEnabled", [](auto& f, auto& o) { f.setPushNotificationsEnabled(false, completion(o)); }},
      {"isPushNotificationsEnabled", [](auto& f, auto& o) { f.isPushNotificationsEnabled(awaited<bool>(o)); }},
      {"sendPushNotification",
       [&](auto& f, auto& o) {
         f.sendNotification(ids, pushnotifications::NotificationContent::notificationWithText("Hi"),
                            awaited<std::shared_ptr<pushnotifications::NotificationsSummary>>(o));
       }},
      {"getReferredUsers",
       [](auto& f, auto& o) { f.getReferredUsers(awaited<std::vector<std::shared_ptr<invites::ReferredUser>>>(o)); }},
      {"postActivity",
       [&](auto& f, auto& o) {
         auto content = activities::ActivityPostContentInternal::toFeed("g-global");
         content->withText(std::string("Hello #news"));
         // A callback of its own instead of Awaited, because the rows after this one need the new
         // post's id.
         class Posted final : public Callback<Post> {
          public:
           Posted(std::shared_ptr<Outcomes> outcomes, std::string& id) : outcomes_(std::move(outcomes)), id_(id) {}
           void onSuccess(Post post) override {
             // Written before the outcome is counted, so the id is in place when the loop moves on
             // to the next row. A post without an id leaves an empty string, and the rows that use
             // it would then ask for that.
             id_ = post->getId().value_or("");
             outcomes_->succeeded();
           }
           void onFailure(TellovantExceptionPtr error) override { outcomes_->failed(std::move(error)); }

          private:
           std::shared_ptr<Outcomes> outcomes_;
           // Refers to the test's local variable, which the later rows capture by reference as
           // well; they read it when they run, not when the table is built.
           std::string& id_;
         };
         f.postActivity(content, std::make_shared<Posted>(o, postId));
       }},
      {"getActivities",
       [](auto& f, auto& o) { f.getActivities(activities::ActivitiesQuery::postsForGlobalFeed(), awaited<Posts>(o)); }},
      {"getStickyActivities", [](auto& f, auto& o) { f.getStickyActivities("g-global", awaited<Posts>(o)); }},
      {"getActivity", [&](auto& f, auto& o) { f.getActivity(postId, awaited<Post>(o)); }},
      {"likeActivity", [&](auto& f, auto& o) { f.likeActivity(postId, true, awaited<Post>(o)); }},
      {"getActivityLikers",
       [&](auto& f, auto& o) {
         f.getActivityLikers(postId, 0, 10, awaited<std::vector<std::shared_ptr<activities::PostAuthor>>>(o));
       }},
      {"findTags",
       [](auto& f, auto& o) { f.findTags(activities::TagsQuery::tagsForGlobalFeed(), awaited<std::vector<std::string>>(o)); }},
      {"reportActivity",
       [&](auto& f, auto& o) { f.reportActivity(postId, activities::ReportingReason::SPAM, completion(o)); }},
      {"deleteActivity", [&](auto& f, auto& o) { f.deleteActivity(postId, completion(o)); }},
      // Last, as it leaves the session to the other user.
      {"getPrivateUserByIdentity",
       [](auto& f, auto& o) {
         // The provider, id and token equal those stored for the other user at the top of the
         // test, which makes this a sign-in as that user.
         f.switchUser(usermanagement::AuthIdentity::createCustomIdentity("facebook", "fb-1", "token"), completion(o));
       }},
  };
  for (const auto& reach : table) {
    SCOPED_TRACE(reach.function);
    // Taken before the call, so that earlier requests to the same function do not count. For the
    // second createInviteUrl row the count starts at 1 or more, and a further request has to
    // arrive.
    const size_t before = requestsOf(reach.function);
    // A fresh object for each row starts at zero, and the callback shares its ownership, so it
    // stays valid for as long as the callback does.
    auto outcomes = std::make_shared<Outcomes>();
    reach.call(*facade, outcomes);
    // Both halves are needed: an outcome without a request would mean an answer given locally, a
    // request without an outcome a callback that was lost. An outcome reported twice before the
    // check also fails, as a time-out.
    runMainUntil([&] { return outcomes->count() == 1 && requestsOf(reach.function) > before; });
    EXPECT_FALSE(outcomes->failure()) << outcomes->failure()->message().value_or("");
  }
  // The last row's switch took effect in the facade, not just on the server.
  EXPECT_EQ(facade->getUserId(), other);
}

TEST_F(LifecycleTest, AResetContinuesWithAFreshAnonymousUserWithoutTheOldOnesData) {
  startAndWait();
  const auto oldUser = facade->getUserId();
  // A friend for the old user, so that the friend count of zero at the end means something.
  const auto friendId = server.state().createUser(EmulatorServer::kDefaultAppId).userId;
  // One object serves both calls below, which are started without waiting in between; the wait
  // ends when the count reaches 2, in whichever order they finish.
  auto outcomes = std::make_shared<Outcomes>();
  auto update = std::make_shared<sdk::usermanagement::UserUpdateInternal>();
  // The name and the property give the old user data that can be seen through the facade. Were
  // they missing, the empty values after the reset would prove nothing.
  update->withDisplayName(std::string("Ann")).withPublicProperties({{"level", "7"}});
  facade->setUserDetails(update, completion(outcomes));
  facade->addFriend(friendId, awaited<int32_t>(outcomes));
  runMainUntil([&] { return outcomes->count() == 2; });
  // Fatal, because the checks after the reset rest on the data having been there before it.
  ASSERT_EQ(facade->getDisplayName(), "Ann");

  // A separate object, as the earlier one already stands at 2 and could not show when the reset is
  // done.
  auto reset = std::make_shared<Outcomes>();
  facade->resetUser(completion(reset));
  runMainUntil([&] { return reset->count() == 1; });
  ASSERT_FALSE(reset->failure()) << reset->failure()->message().value_or("");

  // A different id shows that a new user was made and not the old one emptied.
  EXPECT_NE(facade->getUserId(), oldUser);
  // Storage has to follow the switch; with the old id left there, the next launch would sign in as
  // the user who was just reset.
  EXPECT_EQ(storedUserId(), facade->getUserId());
  EXPECT_TRUE(facade->isAnonymous());
  EXPECT_EQ(facade->getDisplayName(), std::nullopt);
  EXPECT_TRUE(facade->getAllPublicProperties().empty());
  auto friends = std::make_shared<Outcomes>();
  // Kept in a variable of its own, unlike the callbacks made by awaited, because here the value
  // itself is checked.
  auto count = std::make_shared<Awaited<int32_t>>(friends);
  facade->getFriendsCount(count);
  runMainUntil([&] { return friends->count() == 1; });
  // The count comes from the server for the new user. The old user had one friend, so a session
  // still tied to that user would give 1.
  EXPECT_EQ(count->value, 0);
  // The new session signed in without credentials.
  const auto signIn = argumentsOf<olvex::OlvexService_authenticateSdk_args>(server.requests().of("authenticateSdk").back());
  // The last recorded sign-in is the reset's. With the user id left out, the server creates a new
  // user and does not resume a known one.
  EXPECT_FALSE(signIn.request.__isset.userId);
}

}  // namespace
}  // namespace tellovant::integration

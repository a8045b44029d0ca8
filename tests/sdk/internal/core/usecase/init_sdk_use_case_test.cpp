// The initialisation chain against a scripted server: its state machine (also with concurrent starts),
// what a committed run leaves in the repositories and storage, the time-out retries, the failure path,
// the first-open marker, and that the host hears exactly one outcome, outside any lock of the SDK.
#include "sdk/internal/core/usecase/init_sdk_use_case.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/iap/in_app_purchase_app_repo.h"
#include "sdk/internal/analytics/analytics_dispatcher.h"
#include "sdk/internal/analytics/analytics_repo.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/purchase_data_collector.h"
#include "sdk/internal/core/repo_session_state_checker.h"
#include "sdk/internal/core/repository/core_app_repo.h"
#include "sdk/internal/l10n/localization_app_repo.h"
#include "sdk/invites/invites_session_repo.h"
#include "sdk/invites/referrer_store.h"
#include "sdk/pushnotifications/push_notifications_config_session_repo.h"
#include "sdk/usermanagement/user_management_user_repo.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/fixed_fingerprint.h"
#include "tests/support/lifecycle_test_doubles.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/use_case_test_resolver.h"

namespace init_sdk_use_case_test {

using tellovant::sdk::CompletionCallback;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantExceptionPtr;
using tellovant::sdk::iap::InAppPurchaseAppRepo;
using tellovant::sdk::internal::analytics::AnalyticsDispatcher;
using tellovant::sdk::internal::core::LocalStorageKey;
using tellovant::sdk::internal::core::PurchaseDataCollector;
using tellovant::sdk::internal::core::UiThreadHandler;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::repository::CoreAppRepo;
using tellovant::sdk::internal::core::repository::RepositoryScope;
using tellovant::sdk::internal::core::repository::ScopeState;
using tellovant::sdk::internal::core::usecase::InitSdkUseCase;
using tellovant::sdk::invites::InvitesSessionRepo;
using tellovant::sdk::pushnotifications::PushRegistrator;
using tellovant::sdk::usermanagement::UserManagementUserRepo;
using tellovant::test_support::CountingAnalyticsDispatcher;
using tellovant::test_support::InitStubLayer;
using tellovant::test_support::ScopedFakeSleeper;
using tellovant::test_support::UseCaseTestResolver;
using namespace std::chrono_literals;

// Records the outcomes a run reports, with the thread of each.
class RecordingCompletion final : public CompletionCallback {
 public:
  void onSuccess() override {
    std::lock_guard guard(lock);
    ++successes;
    threads.push_back(std::this_thread::get_id());
  }
  void onFailure(TellovantExceptionPtr error) override {
    std::lock_guard guard(lock);
    failures.push_back(std::move(error));
    threads.push_back(std::this_thread::get_id());
  }
  // Adds both kinds of outcome, so a wait for a value above 0 ends on a failure as well as on a
  // success.
  int outcomes() {
    std::lock_guard guard(lock);
    return successes + static_cast<int>(failures.size());
  }

  // Public for the tests, which read the fields directly once the call that wrote them is over:
  // either it ran on the test's own thread, or the thread that made it has been joined.
  std::mutex lock;
  int successes = 0;
  std::vector<TellovantExceptionPtr> failures;
  std::vector<std::thread::id> threads;
};

// The order in which the steps after the commit reached the platform.
class OrderLog {
 public:
  void add(std::string entry) {
    std::lock_guard guard(lock_);
    entries_.push_back(std::move(entry));
  }
  std::vector<std::string> entries() {
    std::lock_guard guard(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

// Stands in for purchase tracking. Only the start of the interceptor goes into the shared order;
// reading the history is merely counted, so it never shows up in the expected lists.
class LoggingPurchases final : public PurchaseDataCollector {
 public:
  explicit LoggingPurchases(std::shared_ptr<OrderLog> log) : log_(std::move(log)) {}
  void startPurchaseInterceptor() override {
    // Checked first, so a broken double neither counts nor logs anything.
    if (broken) throw std::runtime_error("purchase tracking broke");
    ++interceptors;
    log_->add("purchase tracking");
  }
  void readPurchaseHistory() override { ++histories; }
  // Atomic because the test's thread sets the flag and reads the counters while the work itself
  // happens on a run's thread.
  std::atomic<bool> broken{false};
  std::atomic<int> interceptors{0};
  std::atomic<int> histories{0};

 private:
  std::shared_ptr<OrderLog> log_;
};

class LoggingPushRegistrator final : public PushRegistrator {
 public:
  explicit LoggingPushRegistrator(std::shared_ptr<OrderLog> log) : log_(std::move(log)) {}
  void registerForPushNotifications(bool flag) override {
    if (broken) throw std::runtime_error("push registration broke");
    // Logs the flag and not just the call: with push turned off the registrator is still called,
    // but with false.
    log_->add(flag ? "push" : "no push");
  }
  std::atomic<bool> broken{false};

 private:
  std::shared_ptr<OrderLog> log_;
};

class LoggingDispatcher final : public AnalyticsDispatcher {
 public:
  explicit LoggingDispatcher(std::shared_ptr<OrderLog> log) : log_(std::move(log)) {}
  void setUpDispatchPeriod(int64_t) override {}
  void startDispatching() override {
    if (broken) throw std::runtime_error("dispatcher broke");
    log_->add("dispatch");
  }
  void stopDispatching() override {}
  std::atomic<bool> broken{false};

 private:
  std::shared_ptr<OrderLog> log_;
};

// Wraps a real UI handler and notes every task handed to it.
class LoggingUiThreadHandler final : public UiThreadHandler {
 public:
  LoggingUiThreadHandler(std::shared_ptr<UiThreadHandler> inner, std::shared_ptr<OrderLog> log)
      : inner_(std::move(inner)), log_(std::move(log)) {}
  void post(Task task) override {
    // Logged when the task is handed over, not when it runs, so the order shows what the run did
    // and does not depend on when the test pumps the UI queue.
    log_->add("post");
    inner_->post(std::move(task));
  }

 private:
  std::shared_ptr<UiThreadHandler> inner_;
  std::shared_ptr<OrderLog> log_;
};

class InitSdkUseCaseTest : public ::testing::Test {
 protected:
  // Registers the doubles before any run is created. The session state checker reads the same core
  // repository that the tests inspect, and the UI handler posts to the environment's main queue,
  // so outcomes arrive while the test pumps it.
  InitSdkUseCaseTest() {
    env.resolver->injectComponentInstance<AnalyticsDispatcher>(dispatcher);
    env.resolver->injectComponentInstance<PurchaseDataCollector>(purchases);
    env.resolver->injectComponentInstance<tellovant::sdk::internal::core::Fingerprint>(
        std::make_shared<tellovant::test_support::FixedFingerprint>());
    env.resolver->injectComponentInstance<tellovant::sdk::internal::core::SessionStateChecker>(
        std::make_shared<tellovant::sdk::internal::core::RepoSessionStateChecker>(coreAppRepo()));
    env.resolver->injectComponentInstance<tellovant::sdk::internal::analytics::AnalyticsEventTracker>(
        std::make_shared<tellovant::test_support::RecordingAnalyticsEventTracker>());
    env.resolver->injectComponentInstance<tellovant::sdk::internal::analytics::TimestampCalculator>(
        std::make_shared<tellovant::test_support::SettableTimestampCalculator>());
    env.resolver->registerComponent<tellovant::sdk::invites::ReferrerStore, tellovant::sdk::invites::ReferrerStore>();
    env.resolver->overrideComponentInstance<PushRegistrator>(pushRegistrator);
    env.resolver->overrideComponentInstance<UiThreadHandler>(std::make_shared<LoggingUiThreadHandler>(
        std::make_shared<tellovant::ios::TellovantUiThreadHandler>(env.mainQueue), order));
  }

  // Starts a run for the app id and returns its callback.
  std::shared_ptr<RecordingCompletion> start(std::optional<std::string> appId = std::string("app-1")) {
    auto callback = std::make_shared<RecordingCompletion>();
    // Every start makes a new use case, so whatever one run knows of another comes from the shared
    // repositories and storage. The callback may already have its outcome on return, when the
    // start was refused or the SDK was initialised before.
    InjectorClass::create<InitSdkUseCase>()->execute(std::move(appId), callback);
    return callback;
  }
  // Starts a run and waits on the main thread for its outcome.
  std::shared_ptr<RecordingCompletion> runToEnd(std::optional<std::string> appId = std::string("app-1")) {
    auto callback = start(std::move(appId));
    // Waits for the outcome only. Steps that follow the success may still be going on in the run's
    // thread, so tests that check them need a wait of their own.
    env.runMainUntil([&] { return callback->outcomes() > 0; });
    return callback;
  }
  ScopeState sessionState() { return coreAppRepo()->getScopeState(RepositoryScope::SESSION); }
  std::shared_ptr<CoreAppRepo> coreAppRepo() { return env.repository<CoreAppRepo>(); }
  // Starts the next run as a new process would: the scopes back to UNINITIALIZED, storage kept.
  void restartProcess() {
    // A run moves both scopes, so both have to be set back; with the session scope left
    // INITIALIZED the next start would succeed at once without running the chain.
    coreAppRepo()->initializationFailed(RepositoryScope::SESSION);
    coreAppRepo()->initializationFailed(RepositoryScope::USER);
  }

  // Replaces the real pauses between retries and records their lengths, so the retry tests need
  // not wait for seconds.
  ScopedFakeSleeper sleeper;
  // Declared before env, which is built from it; in the same way order comes before the three
  // doubles that share it.
  std::shared_ptr<InitStubLayer> layer = std::make_shared<InitStubLayer>();
  UseCaseTestResolver env{layer};
  std::shared_ptr<OrderLog> order = std::make_shared<OrderLog>();
  std::shared_ptr<LoggingDispatcher> dispatcher = std::make_shared<LoggingDispatcher>(order);
  std::shared_ptr<LoggingPurchases> purchases = std::make_shared<LoggingPurchases>(order);
  std::shared_ptr<LoggingPushRegistrator> pushRegistrator = std::make_shared<LoggingPushRegistrator>(order);
};

TEST_F(InitSdkUseCaseTest, MovesFromUninitialisedThroughInitialisingToInitialised) {
  // Set before the run starts, so that finding 4242 in the analytics repository later shows that
  // the run copied it there.
  env.superProperties->systemUpTime = 4242;
  // Stops the run inside a server call, which keeps the INITIALIZING state in place long enough to
  // be observed.
  layer->hold();
  auto first = start();
  ASSERT_TRUE(layer->awaitHeldCall());
  EXPECT_EQ(sessionState(), ScopeState::INITIALIZING);
  EXPECT_EQ(coreAppRepo()->getScopeState(RepositoryScope::USER), ScopeState::INITIALIZING);

  // A second start while the run is under way is refused at once, on the caller's thread.
  auto second = start();
  // The queue has not been pumped since the second start, so this failure can only have been
  // delivered inside the call itself.
  ASSERT_EQ(second->failures.size(), 1u);
  EXPECT_EQ(second->failures[0]->getErrorCode(), ErrorCode::SDK_INITIALIZATION_FAILED);
  EXPECT_EQ(second->failures[0]->message(), "Tellovant initialization has already started.");
  EXPECT_EQ(second->threads[0], std::this_thread::get_id());

  layer->release();
  env.runMainUntil([&] { return first->outcomes() > 0; });
  EXPECT_EQ(first->successes, 1);
  EXPECT_EQ(first->threads[0], std::this_thread::get_id());  // the UI thread of the test
  EXPECT_EQ(sessionState(), ScopeState::INITIALIZED);
  EXPECT_EQ(coreAppRepo()->getScopeState(RepositoryScope::USER), ScopeState::INITIALIZED);

  // The committed repositories are the run's, and the holder reads them again.
  EXPECT_EQ(env.holder->get()->getSessionId(), "session-1");
  EXPECT_EQ(env.holder->get()->getAppId()->getValue(), "app-1");
  EXPECT_EQ(env.repository<UserManagementUserRepo>()->getPrivateUser()->getId(), "1001");
  EXPECT_NE(env.repository<InvitesSessionRepo>()->getInviteChannelsDescriptor(), nullptr);
  EXPECT_EQ(env.repository<tellovant::sdk::internal::analytics::AnalyticsRepo>()->getSystemUpTime(), 4242);
  const auto push = env.repository<tellovant::sdk::pushnotifications::PushNotificationsConfigSessionRepo>()->getConfigs();
  ASSERT_NE(push, nullptr);
  EXPECT_FALSE(push->isEnabled());
  const auto info = env.holder->get()->getApplicationInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->getAppName(), "App");
  EXPECT_EQ(layer->appOpens, 1);
  EXPECT_EQ(env.repository<tellovant::sdk::internal::l10n::LocalizationAppRepo>()->getUserLanguageCode(), "en");
  // The identity also goes to storage, beyond the repositories in memory.
  EXPECT_EQ(env.storage->getString(LocalStorageKey::USER_ID), "1001");
  EXPECT_EQ(env.storage->getString(LocalStorageKey::APP_ID), "app-1");

  // Once initialised, a start answers at once on the caller's thread and calls no server.
  auto third = start();
  EXPECT_EQ(third->successes, 1);
  EXPECT_EQ(third->threads[0], std::this_thread::get_id());
  // Still 1 after three starts: the refused one and the one answered at once never reached the
  // server.
  EXPECT_EQ(layer->authentications, 1);
}

TEST_F(InitSdkUseCaseTest, ConcurrentStartsLetExactlyOneRunProceed) {
  // Without this the winning run might finish early, and a late start would find the SDK
  // initialised and succeed instead of being refused.
  layer->hold();
  constexpr int kStarts = 8;
  // Sized in advance: each thread writes only its own element and the vector never grows, so no
  // lock is needed.
  std::vector<std::shared_ptr<RecordingCompletion>> callbacks(kStarts);
  std::vector<std::thread> threads;
  for (int i = 0; i < kStarts; ++i) {
    threads.emplace_back([&, i] { callbacks[i] = start(); });
  }
  for (auto& thread : threads) thread.join();
  int refused = 0;
  for (const auto& callback : callbacks) refused += static_cast<int>(callback->failures.size());
  // Refusals are delivered on the starting threads, so after the joins all 7 of the 8 are in,
  // although the UI queue has not been pumped yet.
  EXPECT_EQ(refused, kStarts - 1);

  layer->release();
  env.runMainUntil([&] {
    int successes = 0;
    for (const auto& callback : callbacks) successes += callback->successes;
    return successes == 1;
  });
  EXPECT_EQ(layer->authentications, 1);
}

TEST_F(InitSdkUseCaseTest, TheHostMayCallIntoTheSdkFromTheSuccessCallback) {
  // Another thread reaches the repository's lock while the host's callback runs.
  auto lockIsFree = [this] {
    // Asks from a second thread, because a lock that its owner may take again would look free from
    // the callback's own thread.
    auto probe = std::async(std::launch::async, [this] { return coreAppRepo()->getScopeState(RepositoryScope::SESSION); });
    return probe.wait_for(5s) == std::future_status::ready;
  };
  class Probing final : public CompletionCallback {
   public:
    explicit Probing(std::function<bool()> probe) : probe_(std::move(probe)) {}
    void onSuccess() override { results.push_back(probe_()); }
    // A failed run counts as a failed probe, so the final comparison with a single true covers
    // both.
    void onFailure(TellovantExceptionPtr) override { results.push_back(false); }
    std::vector<bool> results;

   private:
    std::function<bool()> probe_;
  };
  // Covers the first way a success is delivered: at the end of a run, through the UI queue.
  auto posted = std::make_shared<Probing>(lockIsFree);
  InjectorClass::create<InitSdkUseCase>()->execute("app-1", posted);
  env.runMainUntil([&] { return !posted->results.empty(); });
  auto immediate = std::make_shared<Probing>(lockIsFree);
  // Covers the second way: the SDK is now initialised, so the callback runs inside execute and its
  // result can be read without pumping the queue.
  InjectorClass::create<InitSdkUseCase>()->execute("app-1", immediate);
  EXPECT_EQ(posted->results, std::vector<bool>{true});
  EXPECT_EQ(immediate->results, std::vector<bool>{true});
}

TEST_F(InitSdkUseCaseTest, SuccessIsPostedFirstAndTheStepsAfterItCannotFailTheRun) {
  layer->trackPurchases = true;
  auto callback = runToEnd();
  ASSERT_EQ(callback->successes, 1);
  // The success is heard before the later steps are done, so the test waits for the fifth entry,
  // "purchase tracking".
  env.runMainUntil([&] { return order->entries().size() >= 5; });
  EXPECT_EQ(order->entries(),
            (std::vector<std::string>{"post", "post", "dispatch", "push", "purchase tracking"}));

  // With the app's setting against it, the device is not registered for push.
  restartProcess();
  env.metaData->setBoolean("tellovant.sdk.AutoRegisterForPush", false);
  ASSERT_EQ(runToEnd()->successes, 1);
  // The second run adds five more entries to the same list. Index 8 is 5 + 3, the place where
  // "push" stood in the first run.
  env.runMainUntil([&] { return order->entries().size() >= 10; });
  EXPECT_EQ(order->entries().at(8), "no push");
  env.metaData->remove("tellovant.sdk.AutoRegisterForPush");

  // With every step after the commit broken, the host still hears one success and nothing else.
  restartProcess();
  // The flags are set before the run starts, so its thread finds every double broken from the
  // beginning.
  dispatcher->broken = true;
  pushRegistrator->broken = true;
  purchases->broken = true;
  auto again = runToEnd();
  // Broken doubles throw before they log, so the number of entries cannot show the end; the test
  // waits for the run's scheduler instead.
  env.runMainUntil([&] { return env.schedulers->allRunsEnded(); });
  EXPECT_EQ(again->successes, 1);
  EXPECT_TRUE(again->failures.empty());
  EXPECT_EQ(sessionState(), ScopeState::INITIALIZED);
}

TEST_F(InitSdkUseCaseTest, TheFirstOpenIsRecordedOnlyOnceARunCommitted) {
  layer->trackPurchases = true;
  // Fails at sign-in, before anything is committed, so the marker must still be missing afterwards
  // and the next run must count as the first open.
  layer->failWith({{"authenticateSdk", ErrorCode::UNKNOWN}});
  auto failed = runToEnd();
  ASSERT_EQ(failed->failures.size(), 1u);
  EXPECT_FALSE(env.storage->contains(LocalStorageKey::FIRST_APP_OPEN));

  ASSERT_EQ(runToEnd()->successes, 1);
  // The history is read after the interceptor starts, on the run's thread: wait for the run to end.
  env.runMainUntil([&] { return purchases->interceptors == 1 && env.schedulers->allRunsEnded(); });
  EXPECT_EQ(purchases->histories, 1);
  EXPECT_TRUE(env.storage->contains(LocalStorageKey::FIRST_APP_OPEN));

  // Storage survives this restart, and with it the marker: the interceptor starts a second time,
  // but the purchase history is not read again and its count stays 1.
  restartProcess();
  ASSERT_EQ(runToEnd()->successes, 1);
  // The history is read after the interceptor starts, on the run's thread: wait for the run to end.
  env.runMainUntil([&] { return purchases->interceptors == 2 && env.schedulers->allRunsEnded(); });
  EXPECT_EQ(purchases->histories, 1);
}

// Counts one first attempt plus at most three retries. Three time-outs are followed by a
// successful fourth attempt; with four, the fourth has no retry left and its time-out is reported.
// Other errors end the run after one attempt.
TEST_F(InitSdkUseCaseTest, OnlyTimeOutsAreRetriedThreeTimesOneSecondApart) {
  using Failure = InitStubLayer::Failure;
  const Failure timeout{"authenticateSdk", ErrorCode::CONNECTION_TIMEOUT};
  struct Case {
    std::string name;
    std::vector<Failure> failures;
    int attempts;
    int32_t outcome;  // -1: success
  };
  const std::vector<Case> cases = {
      {"three time-outs", {timeout, timeout, timeout}, 4, -1},
      {"four time-outs", {timeout, timeout, timeout, timeout}, 4, ErrorCode::CONNECTION_TIMEOUT},
      {"no internet", {{"authenticateSdk", ErrorCode::NO_INTERNET}}, 1, ErrorCode::NO_INTERNET},
      {"server error", {{"authenticateSdk", ErrorCode::UNKNOWN}}, 1, ErrorCode::UNKNOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that succeeded leaves the SDK initialised, and the next start would then answer at
    // once without using its scripted failures.
    restartProcess();
    layer->failWith(c.failures);
    const int before = layer->authentications;
    // The sleeper keeps the pauses of all cases, so only those added after this point belong to
    // the current one.
    const size_t pauses = sleeper->durations().size();
    auto callback = runToEnd();
    EXPECT_EQ(layer->authentications - before, c.attempts);
    const auto durations = sleeper->durations();
    // There is one pause between two attempts: 4 attempts give three pauses of 1000 ms, and 1
    // attempt gives an empty list.
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(durations.begin() + static_cast<ptrdiff_t>(pauses), durations.end()),
              std::vector<std::chrono::milliseconds>(static_cast<size_t>(c.attempts - 1), 1000ms));
    if (c.outcome < 0) {
      EXPECT_EQ(callback->successes, 1);
    } else {
      ASSERT_EQ(callback->failures.size(), 1u);
      EXPECT_EQ(callback->failures[0]->getErrorCode(), c.outcome);
    }
  }
}

TEST_F(InitSdkUseCaseTest, ARetryAfterTheCredentialsWereSavedSignsInAsTheSameUser) {
  // This call comes after sign-in, so the first attempt has already saved the user's credentials
  // when it times out. The retry repeats the chain from sign-in, which is why two requests are
  // recorded.
  layer->failWith({{"getInviteChannels", ErrorCode::CONNECTION_TIMEOUT}});
  ASSERT_EQ(runToEnd()->successes, 1);
  const auto requests = layer->requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0]->getUserId().has_value());
  // The second request carries the id saved by the first attempt, so the server is not asked for
  // another new user.
  EXPECT_EQ(requests[1]->getUserId(), "1001");
  EXPECT_EQ(env.repository<UserManagementUserRepo>()->getPrivateUser()->getId(), "1001");
}

TEST_F(InitSdkUseCaseTest, AFailureLeavesNothingInitialisedAndTheNextRunStartsOver) {
  // Taken before the run, so that the comparison below can tell the old session object from one
  // made by the failed run.
  const auto previousSession = env.session;
  // An UNKNOWN error is not retried, so this one scripted failure is enough to end the run.
  layer->failWith({{"getInviteChannels", ErrorCode::UNKNOWN}});
  auto failed = runToEnd();
  ASSERT_EQ(failed->failures.size(), 1u);
  EXPECT_EQ(failed->threads[0], std::this_thread::get_id());
  EXPECT_EQ(sessionState(), ScopeState::UNINITIALIZED);
  EXPECT_EQ(coreAppRepo()->getScopeState(RepositoryScope::USER), ScopeState::UNINITIALIZED);
  // Nothing was committed and the holder reads the resolver's session again.
  EXPECT_EQ(env.holder->get(), previousSession);

  ASSERT_EQ(runToEnd()->successes, 1);
  // One sign-in per run: the second run went through the whole chain and did not continue from
  // where the first had stopped.
  EXPECT_EQ(layer->authentications, 2);
}

TEST_F(InitSdkUseCaseTest, AChainThatEndsWithoutAResultFailsTheRunSoTheNextOneCanStart) {
  // The chain now completes with neither an item nor an error. If this were not turned into a
  // failure, the scopes would stay INITIALIZING and every later start would be refused as already
  // started.
  layer->appOpenEndsEmpty = true;
  auto failed = runToEnd();
  ASSERT_EQ(failed->failures.size(), 1u);
  EXPECT_EQ(failed->failures[0]->getErrorCode(), ErrorCode::SDK_INITIALIZATION_FAILED);
  EXPECT_EQ(failed->failures[0]->message(), "Tellovant initialization ended without a result.");
  EXPECT_EQ(sessionState(), ScopeState::UNINITIALIZED);

  layer->appOpenEndsEmpty = false;
  // Shows that the failure really gave the scopes back, since a new start is accepted.
  EXPECT_EQ(runToEnd()->successes, 1);
}

TEST_F(InitSdkUseCaseTest, TheAppIdComesFromTheSettingsWhenNoneIsGiven) {
  env.metaData->setString("tellovant.sdk.AppId", "from-settings");
  ASSERT_EQ(runToEnd(std::nullopt)->successes, 1);
  EXPECT_EQ(layer->requests().at(0)->getAppId(), "from-settings");

  // Needed because the run above succeeded; an initialised SDK would report success without
  // looking for an app id.
  restartProcess();
  env.metaData->remove("tellovant.sdk.AppId");
  auto missing = runToEnd(std::nullopt);
  ASSERT_EQ(missing->failures.size(), 1u);
  EXPECT_EQ(missing->failures[0]->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(missing->failures[0]->message(), "AppId is null. \n\nCheck the documentation for more information.");
  // Unchanged since the first run: the missing id is reported through the callback before the
  // server is called.
  EXPECT_EQ(layer->authentications, 1);
}

TEST_F(InitSdkUseCaseTest, ANullCallbackIsRefusedAtOnce) {
  try {
    // With no callback there is nobody to report a failure to, so the error is thrown to the
    // caller.
    InjectorClass::create<InitSdkUseCase>()->execute("app-1", nullptr);
    FAIL() << "no error";
  } catch (const IllegalArgumentException& error) {
    EXPECT_EQ(error.message(), "Can not execute InitSdkUseCase with null callback");
  }
  // The refusal comes before the state changes, so a later start with a proper callback is not
  // blocked by it.
  EXPECT_EQ(sessionState(), ScopeState::UNINITIALIZED);
}

}  // namespace init_sdk_use_case_test

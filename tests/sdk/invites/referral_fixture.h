// A wired world for referrer collection and referral data: the test resolver with an app-open server
// stub that records each request as it is sent and answers as the test scripts (or holds the request
// until the test answers), the real ReferrerStore over fake session state, time, fingerprint and a
// recording analytics tracker, an optional deferred-app-link double, and a runner for the start-up's
// three referrer steps chained as initialisation chains them.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/timestamp_calculator.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/fingerprint.h"
#include "sdk/internal/core/session_state_checker.h"
#include "sdk/internal/functional/reactive/background_scheduler.h"
#include "sdk/invites/access_helper.h"
#include "sdk/invites/check_facebook_referrer_func.h"
#include "sdk/invites/check_google_play_referrer_func.h"
#include "sdk/invites/facebook_app_link_data.h"
#include "sdk/invites/invites_app_repo.h"
#include "sdk/invites/process_app_open_func.h"
#include "sdk/invites/referrer_store.h"
#include "sdk/invites/thrifty_invites_converter.h"
#include "sdk/tellovant_api_exception.h"
#include "tests/support/fake_session_state_checker.h"
#include "tests/support/fixed_fingerprint.h"
#include "tests/support/recording_analytics_event_tracker.h"
#include "tests/support/stub_communication_layer.h"
#include "tests/support/use_case_test_resolver.h"

namespace tellovant::sdk::invites::testing {

using internal::functional::Void;
using internal::functional::reactive::Observable;
using internal::functional::reactive::Subscriber;
using Parameters = std::unordered_map<std::string, std::string>;
using Result = std::shared_ptr<ReferralData>;

// A failure the server reports with these codes, in order.
inline std::exception_ptr serverError(std::vector<int32_t> codes) {
  auto errors = std::make_shared<TellovantApiException::ApiErrors>();
  for (const auto code : codes) {
    errors->push_back(std::make_shared<const TellovantApiException::ApiError>(code, "error", std::nullopt));
  }
  return std::make_exception_ptr(TellovantApiException(codes.at(0), "error", std::move(errors)));
}

inline Result referralFrom(const std::string& referrer) {
  return AccessHelper::newReferralData("token-of-" + referrer, referrer, std::string("sms"), true, true, false, true,
                                       {{"$token", "token-of-" + referrer}}, {});
}

// Records each app-open request when it is sent (subscribed) and answers with the next scripted answer,
// or, when none is scripted, holds it until answer() is called. Thread-safe.
class AppOpenServer final : public test_support::StubCommunicationLayer {
 public:
  using Answer = std::variant<Result, std::exception_ptr>;

  struct Request {
    bool isNewInstall;
    ReferrersBySource referrers;
    bool hasDeviceInfo;
    std::thread::id thread;
  };

  Observable<Result> processAppOpen(std::shared_ptr<internal::core::Fingerprint> fingerprint, bool isNewInstall,
                                    const ReferrersBySource& referrers,
                                    std::shared_ptr<const Parameters> deviceInfo) override {
    // Converted now, as the real layer does, so a parameter it can not carry fails before anything is sent.
    ThriftyInvitesConverter::convert(fingerprint);
    ThriftyInvitesConverter::convert(referrers);
    Request request{isNewInstall, referrers, deviceInfo != nullptr, {}};
    return Observable<Result>::create([this, request](const std::shared_ptr<Subscriber<Result>>& subscriber) mutable {
      request.thread = std::this_thread::get_id();
      std::optional<Answer> answer;
      std::function<void()> whileSending;
      {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
        whileSending = std::move(whileSending_);
        if (answers_.empty()) {
          held_.push_back(subscriber);
        } else {
          answer = std::move(answers_.front());
          answers_.pop_front();
        }
      }
      if (whileSending) whileSending();
      if (answer) deliver(subscriber, *answer);
    });
  }

  Observable<List<ReferredUser>> getReferredUsers() override {
    std::lock_guard guard(lock_);
    if (referredUsersFailure) return Observable<List<ReferredUser>>::error(referredUsersFailure);
    return Observable<List<ReferredUser>>::just(referredUsers);
  }

  // Answers the oldest held request, or the next request to come.
  void answer(Answer answer) {
    std::shared_ptr<Subscriber<Result>> subscriber;
    {
      std::lock_guard guard(lock_);
      if (held_.empty()) {
        answers_.push_back(std::move(answer));
        return;
      }
      subscriber = held_.front();
      held_.pop_front();
    }
    deliver(subscriber, answer);
  }
  // Runs once while the next request is being sent, before it is answered.
  void onNextSend(std::function<void()> action) {
    std::lock_guard guard(lock_);
    whileSending_ = std::move(action);
  }
  std::vector<Request> requests() const {
    std::lock_guard guard(lock_);
    return requests_;
  }
  size_t held() const {
    std::lock_guard guard(lock_);
    return held_.size();
  }

  // What getReferredUsers answers; set before use.
  List<ReferredUser> referredUsers;
  std::exception_ptr referredUsersFailure;

 private:
  static void deliver(const std::shared_ptr<Subscriber<Result>>& subscriber, const Answer& answer) {
    if (const auto* error = std::get_if<std::exception_ptr>(&answer)) {
      subscriber->onError(*error);
      return;
    }
    subscriber->onNext(std::get<Result>(answer));
    subscriber->onCompleted();
  }

  mutable std::mutex lock_;
  std::vector<Request> requests_;
  std::deque<Answer> answers_;
  std::deque<std::shared_ptr<Subscriber<Result>>> held_;
  std::function<void()> whileSending_;
};

using test_support::FixedFingerprint;

class SettableClock final : public internal::analytics::TimestampCalculator {
 public:
  int64_t calculateEventTimestamp() override { return seconds; }
  int64_t calculateLocalTimestamp() override { return seconds; }
  std::atomic<int64_t> seconds{1700000000};
};

// The deferred app link of the Facebook SDK as the test scripts it: answered at once on the asking
// thread (as without the SDK), or later on the main thread (as the SDK answers). Counts the questions.
// Thread-safe.
class ScriptedAppLinkData final : public FacebookAppLinkData {
 public:
  explicit ScriptedAppLinkData(hostkit::MainQueue& mainQueue) : mainQueue_(mainQueue) {}

  void fetchDeferredAppLinkData(std::shared_ptr<CompletionHandler> handler) override {
    if (silent) {
      std::lock_guard guard(lock_);
      held_ = std::move(handler);
    }
    ++asked;
    if (silent) return;
    if (!onMainThread) {
      handler->onDeferredAppLinkDataFetched(link);
      return;
    }
    mainQueue_.post([handler, link = link] { handler->onDeferredAppLinkDataFetched(link); });
  }

  // The handler of the last question asked while silent, taken: the test answers it when it likes.
  std::shared_ptr<CompletionHandler> takeHeld() {
    std::lock_guard guard(lock_);
    return std::move(held_);
  }

  std::optional<std::string> link;
  bool onMainThread = false;
  std::atomic<bool> silent{false};  // questions are held, not answered
  std::atomic<int> asked{0};

 private:
  hostkit::MainQueue& mainQueue_;
  std::mutex lock_;
  std::shared_ptr<CompletionHandler> held_;
};

class ReferralFixture : public ::testing::Test {
 protected:
  ReferralFixture() {
    env.resolver->injectComponentInstance<internal::core::SessionStateChecker>(sessionState);
    env.resolver->injectComponentInstance<internal::analytics::AnalyticsEventTracker>(tracker);
    env.resolver->injectComponentInstance<internal::analytics::TimestampCalculator>(clock);
    env.resolver->injectComponentInstance<internal::core::Fingerprint>(std::make_shared<FixedFingerprint>());
    env.resolver->injectComponentInstance<ReferrerStore>(store);
  }

  // Runs main-thread tasks until `done` holds, asking again every few milliseconds, since background
  // threads change what it asks without posting to the main thread. Fails the test after 10 seconds.
  void eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!env.mainQueue.runUntil(done, std::chrono::milliseconds(2))) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "timed out";
    }
  }

  // Registers the deferred app link double; without it the app has no Facebook SDK.
  void withFacebookSdk() { env.resolver->injectComponentInstance<FacebookAppLinkData>(appLinkData); }

  struct StartUp {
    std::vector<Result> items;
    TellovantExceptionPtr failure;
    // The thread on which the chain was started.
    std::thread::id startedOn;
  };

  struct Running {
    std::shared_ptr<StartUp> outcome;
    std::shared_ptr<std::atomic<bool>> done;
  };

  // The start-up's referrer steps chained as initialisation chains them, started on a background
  // thread of their own, then the referral data stored; returns once they started.
  Running beginStartUp(bool isFirstAppOpen, bool isNewInstall) {
    using internal::core::component::InjectorClass;
    auto repo = appRepo;
    auto chain = Observable<Void>::just(Void{})
                     .flatMap(InjectorClass::create<CheckGooglePlayReferrerFunc>(isFirstAppOpen, isNewInstall))
                     .flatMap(InjectorClass::create<CheckFacebookReferrerFunc>(isFirstAppOpen, isNewInstall))
                     .flatMap(InjectorClass::create<ProcessAppOpenFunc>(std::nullopt, isFirstAppOpen, isNewInstall))
                     .map([repo](Result data) {
                       repo->setReferralData(data);
                       return data;
                     });
    Running running{std::make_shared<StartUp>(), std::make_shared<std::atomic<bool>>(false)};
    auto scheduler = std::make_shared<internal::functional::reactive::BackgroundScheduler>();
    scheduler->perform(internal::functional::voidFunc(
        [outcome = running.outcome] { outcome->startedOn = std::this_thread::get_id(); }));
    chain.subscribeOn(scheduler).subscribe(
        [outcome = running.outcome, done = running.done](Result data) {
          outcome->items.push_back(std::move(data));
          done->store(true);
        },
        [outcome = running.outcome, done = running.done](std::exception_ptr error) {
          outcome->failure = TellovantExceptionPtr::from(error);
          done->store(true);
        });
    return running;
  }
  // Waits on the main queue for the outcome of a start-up and for its runs to end.
  StartUp awaitStartUp(const Running& running) {
    eventually([&] { return running.done->load() && env.schedulers->allRunsEnded(); });
    return *running.outcome;
  }
  StartUp runStartUp(bool isFirstAppOpen, bool isNewInstall) {
    return awaitStartUp(beginStartUp(isFirstAppOpen, isNewInstall));
  }

  std::optional<std::string> stored(std::string_view key) { return env.storage->getString(key); }

  std::shared_ptr<AppOpenServer> server = std::make_shared<AppOpenServer>();
  test_support::UseCaseTestResolver env{server};
  std::shared_ptr<test_support::FakeSessionStateChecker> sessionState =
      std::make_shared<test_support::FakeSessionStateChecker>(false);
  std::shared_ptr<test_support::RecordingAnalyticsEventTracker> tracker =
      std::make_shared<test_support::RecordingAnalyticsEventTracker>();
  std::shared_ptr<SettableClock> clock = std::make_shared<SettableClock>();
  std::shared_ptr<ReferrerStore> store = std::make_shared<ReferrerStore>(sessionState, tracker, env.storage, clock);
  std::shared_ptr<ScriptedAppLinkData> appLinkData = std::make_shared<ScriptedAppLinkData>(env.mainQueue);
  std::shared_ptr<InvitesAppRepo> appRepo = env.repository<InvitesAppRepo>();
};

}  // namespace tellovant::sdk::invites::testing

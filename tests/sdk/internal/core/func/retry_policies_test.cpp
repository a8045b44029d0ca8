/*
 * Runs scripted server calls through the retry policies and checks how often they are sent, what
 * ends them and which session id each attempt carries. A ScriptedCall plays one reply per
 * subscription, and retryWhen hands a failure to TimeoutRetryFunc. That policy pauses and retries
 * on time-outs and leaves other failures to its inner policy, which either renews the session or
 * fails at once. The fixture puts recording fakes in place of pauses, re-authentication steps and
 * log output, and the policies find the session and the steps through the default injector.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/error_code.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/func/invalid_session_handler_func.h"
#include "sdk/internal/core/func/timeout_retry_func.h"
#include "sdk/tellovant_exception.h"
#include "tests/support/fake_reauth_steps.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/log_recording_environment.h"

namespace retry_policies_test {

using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantException;
using tellovant::sdk::TellovantExceptionPtr;
using tellovant::sdk::internal::core::AppId;
using tellovant::sdk::internal::core::communication::CoreSessionRepoHolder;
using tellovant::sdk::internal::core::component::ComponentResolver;
using tellovant::sdk::internal::core::component::Injector;
using tellovant::sdk::internal::core::component::InjectorClass;
using tellovant::sdk::internal::core::exception::IllegalArgumentException;
using tellovant::sdk::internal::core::exception::IllegalStateException;
using tellovant::sdk::internal::core::exception::SocketTimeoutException;
using tellovant::sdk::internal::core::func::InvalidSessionHandlerFunc;
using tellovant::sdk::internal::core::func::ReauthenticationSteps;
using tellovant::sdk::internal::core::func::RetryFunc;
using tellovant::sdk::internal::core::func::TimeoutRetryFunc;
using tellovant::sdk::internal::core::repository::CoreSessionRepo;
using tellovant::sdk::internal::core::util::TimeUnit;
using tellovant::sdk::internal::functional::Void;
using tellovant::sdk::internal::functional::reactive::Observable;
using tellovant::sdk::internal::functional::reactive::Subscriber;
using tellovant::sdk::usermanagement::UserCredentials;
using tellovant::test_support::FakeReauthSteps;
using tellovant::test_support::InjectionScopedDefaultInjector;
using tellovant::test_support::LogRecordingEnvironment;
using tellovant::test_support::recordingLogPrinter;
using tellovant::test_support::ScopedFakeSleeper;
using namespace std::chrono_literals;

// The policies' loggers are made on first use, after the environment has set the level and printer they copy.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new LogRecordingEnvironment);

// Builds the log line expected for one retry; timeoutLine(2) ends in "attempt #2 of 3". Tests
// compare whole lines, so a change to the wording, level or logger name has to be made here too.
std::string timeoutLine(int attempt) {
  return "[DEBUG] Tellovant_TimeoutRetryFunc: Chain failed, retry again in 1 SECONDS, attempt #" +
         std::to_string(attempt) + " of 3";
}
// This line and the next tell the session handler's two paths apart: a renewal is started, or
// there is no session to renew.
const std::string REAUTHENTICATE_LINE = "[DEBUG] Tellovant_InvalidSessionHandlerFunc: session expired, re-authenticate";
const std::string NOT_INITIALIZED_LINE = "[DEBUG] Tellovant_InvalidSessionHandlerFunc: sdk not initialized";

// What one attempt of the fake server call does.
enum class Reply { TIMEOUT, TIMEOUT_CODE, EXPIRED, BAD_ARGUMENT, OK };

// A fake server call: every subscription is one attempt, which reads the session id of that moment (as
// the real calls do) and plays the next reply of its script.
class ScriptedCall {
 public:
  // The state is shared, so copies of the call and observables made from it count the same
  // attempts.
  ScriptedCall(std::shared_ptr<CoreSessionRepo> session, std::vector<Reply> script)
      : state_(std::make_shared<State>(State{std::move(session), std::move(script), {}})) {}

  Observable<std::string> observable() const {
    // The lambda captures the shared state and not the object itself, so the observable may
    // outlive the ScriptedCall.
    return Observable<std::string>::create([state = state_](const std::shared_ptr<Subscriber<std::string>>& subscriber) {
      // The number of earlier attempts is the index of the reply: the first subscription finds an
      // empty list and plays script[0], the second finds one entry and plays script[1].
      const size_t attempt = state->sentWith.size();
      // Recorded before the reply is played, so attempts that throw are counted too.
      state->sentWith.push_back(state->session->getSessionId());
      // Guards the index used below. The subscriber gets no event in this case, so it is the
      // recorded failure that exposes a surplus attempt.
      if (attempt >= state->script.size()) {
        ADD_FAILURE() << "more attempts than the script has replies";
        return;
      }
      switch (state->script[attempt]) {
        case Reply::TIMEOUT:
          // A time-out comes in two forms, this raw socket error and the SDK's own exception with
          // the time-out code, and the policy has to retry both.
          throw SocketTimeoutException(std::string("Read timed out"));
        case Reply::TIMEOUT_CODE:
          throw TellovantException(ErrorCode::CONNECTION_TIMEOUT, std::string("Read timed out"));
        case Reply::EXPIRED:
          throw TellovantException(ErrorCode::SDK_NOT_INITIALIZED, std::string("Session expired"));
        case Reply::BAD_ARGUMENT:
          throw IllegalArgumentException(std::string("bad"));
        case Reply::OK:
          subscriber->onNext("result");
          subscriber->onCompleted();
          return;
      }
    });
  }
  // The session id each attempt carried, in order.
  const std::vector<std::optional<std::string>>& sentWith() const { return state_->sentWith; }

 private:
  struct State {
    std::shared_ptr<CoreSessionRepo> session;
    std::vector<Reply> script;
    std::vector<std::optional<std::string>> sentWith;
  };
  std::shared_ptr<State> state_;
};

// What one finished run delivered; a null error means that no failure arrived.
struct Outcome {
  std::vector<std::string> items;
  std::exception_ptr error;
};

// Subscribes and returns what arrived; every scheduler is the immediate one, so the run is over then.
Outcome run(const Observable<std::string>& chain) {
  // The callbacks share ownership of the outcome, so it stays valid for as long as the stream
  // keeps either of them. The caller gets a copy.
  auto outcome = std::make_shared<Outcome>();
  chain.subscribe([outcome](std::string item) { outcome->items.push_back(std::move(item)); },
                  [outcome](std::exception_ptr error) { outcome->error = std::move(error); });
  return *outcome;
}

// Gives -1 for an error that is not a TellovantException, so a raw error can't pass for one with
// code 0.
int32_t codeOf(const std::exception_ptr& error) {
  auto tellovant = TellovantExceptionPtr::from(error);
  return tellovant ? tellovant->getErrorCode() : -1;
}

// The policy of the initialisation chain for failures it does not retry: fail at once.
class PassThroughRetryFunc final : public RetryFunc {
 public:
  // An error from this observable ends the retried chain, whereas an item would ask for another
  // attempt.
  Observable<Void> call(std::exception_ptr error) override { return Observable<Void>::error(std::move(error)); }
};

class RetryPoliciesTest : public ::testing::Test {
 protected:
  RetryPoliciesTest() {
    // All tests share one printer, so lines left by an earlier test have to go before this one
    // compares the log.
    recordingLogPrinter()->clear();
    session->setAppId(AppId(std::string_view("app-1")));
    // The id every first attempt is expected to carry; the first successful renewal turns it into
    // session-1.
    session->setSessionId(std::string("session-0"));
    // Hands out the fixture's own repository, so that the calls, the policies and the fake steps
    // all work on the same session.
    holder->setProvider(CoreSessionRepoHolder::RepoProvider::of([session = session] { return session; }));
    // The policies are not given the holder or the steps directly; they look them up through the
    // default injector, which works on this resolver.
    resolver->injectComponentInstance<CoreSessionRepoHolder>(holder);
    resolver->injectComponentInstance<ReauthenticationSteps>(steps);
  }

  // The policy every server call carries.
  static std::shared_ptr<RetryFunc> serverCallPolicy() {
    // The time-out policy is the outer one and sees each failure first, allowing 3 retries 1
    // second apart; the inner handler allows 3 renewals. Both are made anew for each call, so no
    // call starts with a budget that another has partly used.
    return std::make_shared<TimeoutRetryFunc>(InvalidSessionHandlerFunc::create(3), 3, 1, TimeUnit::SECONDS);
  }
  Outcome runServerCall(const ScriptedCall& call) { return run(call.observable().retryWhen(serverCallPolicy())); }

  ScopedFakeSleeper sleeper;
  // Members are initialised in the order of declaration: the resolver has to come before the
  // injector built on it, and the session before the steps that receive it.
  std::shared_ptr<ComponentResolver> resolver = std::make_shared<ComponentResolver>();
  InjectionScopedDefaultInjector injector{std::make_shared<Injector>(resolver)};
  std::shared_ptr<CoreSessionRepoHolder> holder = InjectorClass::create<CoreSessionRepoHolder>();
  std::shared_ptr<CoreSessionRepo> session = std::make_shared<CoreSessionRepo>();
  std::shared_ptr<FakeReauthSteps> steps = std::make_shared<FakeReauthSteps>(session);
};

TEST_F(RetryPoliciesTest, TimeOutsAreRetriedThreeTimesOneSecondApart) {
  // The second reply is the other form of time-out; both forms draw on the same budget.
  ScriptedCall call(session, {Reply::TIMEOUT, Reply::TIMEOUT_CODE, Reply::TIMEOUT, Reply::TIMEOUT});
  const Outcome outcome = runServerCall(call);

  // One first attempt and three retries make 4. The fourth time-out finds the budget spent, so
  // there is no fourth pause and the failure goes to the subscriber.
  EXPECT_EQ(call.sentWith().size(), 4u);
  EXPECT_TRUE(outcome.items.empty());
  // The last reply threw a raw SocketTimeoutException, so finding a code at all shows that the
  // error was upgraded on its way out.
  EXPECT_EQ(codeOf(outcome.error), ErrorCode::CONNECTION_TIMEOUT);
  EXPECT_EQ(sleeper->durations(), (std::vector<std::chrono::milliseconds>{1s, 1s, 1s}));
  // The pause has to block the thread that subscribed and not run on a timer thread.
  for (const auto& pause : sleeper->calls()) EXPECT_EQ(pause.thread, std::this_thread::get_id());
  EXPECT_EQ(recordingLogPrinter()->lines(), (std::vector<std::string>{timeoutLine(1), timeoutLine(2), timeoutLine(3)}));
  EXPECT_TRUE(steps->calls().empty());
}

TEST_F(RetryPoliciesTest, RetryAfterATimeOutDeliversTheNextAttempt) {
  ScriptedCall call(session, {Reply::TIMEOUT, Reply::OK});
  const Outcome outcome = runServerCall(call);
  EXPECT_EQ(outcome.items, std::vector<std::string>{"result"});
  // The failure of the first attempt stays inside the chain: the subscriber sees the result and no
  // error.
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(sleeper->durations(), std::vector<std::chrono::milliseconds>{1s});
}

TEST_F(RetryPoliciesTest, ExpiredSessionIsRenewedAndTheCallSentAgainWithTheNewSession) {
  auto stored = std::make_shared<UserCredentials>(std::string("user-7"), std::string("secret"));
  steps->setStoredCredentials(stored);
  ScriptedCall call(session, {Reply::EXPIRED, Reply::OK});
  const Outcome outcome = runServerCall(call);

  EXPECT_EQ(outcome.items, std::vector<std::string>{"result"});
  EXPECT_FALSE(outcome.error);
  // The second attempt reads the id afresh. Had it been fixed when the chain was built, session-0
  // would be sent twice.
  EXPECT_EQ(call.sentWith(), (std::vector<std::optional<std::string>>{"session-0", "session-1"}));
  // The order matters: credentials are loaded before they are used, and saved only after
  // authentication has succeeded.
  EXPECT_EQ(steps->calls(), (std::vector<std::string>{"load", "authenticate", "save"}));
  EXPECT_EQ(steps->loadedFor(), std::vector<std::optional<AppId>>{AppId(std::string_view("app-1"))});
  // Comparing shared pointers compares addresses, so the stored credentials object itself must
  // reach the authentication step.
  EXPECT_EQ(steps->authenticatedWith(), std::vector<std::shared_ptr<UserCredentials>>{stored});
  // Unlike a time-out, an expired session is retried without a pause.
  EXPECT_TRUE(sleeper->calls().empty());
  EXPECT_EQ(recordingLogPrinter()->lines(), std::vector<std::string>{REAUTHENTICATE_LINE});
}

TEST_F(RetryPoliciesTest, SessionIsRenewedThreeTimesThenTheCallFailsWithCode202) {
  ScriptedCall call(session, {Reply::EXPIRED, Reply::EXPIRED, Reply::EXPIRED, Reply::EXPIRED});
  const Outcome outcome = runServerCall(call);

  EXPECT_EQ(codeOf(outcome.error), ErrorCode::SDK_NOT_INITIALIZED);
  // Three renewals give session-1 to session-3, and the fourth expiry is no longer renewed. Each
  // renewal loads, authenticates and saves, which makes the 3 x 3 = 9 steps checked below.
  EXPECT_EQ(call.sentWith(),
            (std::vector<std::optional<std::string>>{"session-0", "session-1", "session-2", "session-3"}));
  // New steps for every renewal.
  EXPECT_EQ(steps->stepsMade(), 9);
  EXPECT_EQ(recordingLogPrinter()->lines(), std::vector<std::string>(3, REAUTHENTICATE_LINE));
}

TEST_F(RetryPoliciesTest, TimeOutsAndExpiredSessionsHaveBudgetsOfTheirOwn) {
  struct Case {
    const char* name;
    std::vector<Reply> script;
    int32_t finalCode;
  };
  // The replies alternate so that neither kind comes twice in a row, and the kind that starts is
  // also the first to fail a fourth time, which fixes the final code.
  const Case cases[] = {
      {"time-out first",
       {Reply::TIMEOUT, Reply::EXPIRED, Reply::TIMEOUT, Reply::EXPIRED, Reply::TIMEOUT, Reply::EXPIRED, Reply::TIMEOUT},
       ErrorCode::CONNECTION_TIMEOUT},
      {"expired session first",
       {Reply::EXPIRED, Reply::TIMEOUT, Reply::EXPIRED, Reply::TIMEOUT, Reply::EXPIRED, Reply::TIMEOUT, Reply::EXPIRED},
       ErrorCode::SDK_NOT_INITIALIZED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A sleeper for each case, so that the 3 pauses checked below belong to this run alone.
    ScopedFakeSleeper pauses;
    recordingLogPrinter()->clear();
    ScriptedCall call(session, c.script);
    const Outcome outcome = runServerCall(call);

    // The first attempt, three retries after time-outs and three renewals make 1 + 3 + 3 = 7. A
    // budget shared by both kinds would end the call sooner.
    EXPECT_EQ(call.sentWith().size(), 7u);
    EXPECT_EQ(codeOf(outcome.error), c.finalCode);
    EXPECT_EQ(pauses->durations().size(), 3u);
    size_t renewals = 0;
    std::vector<std::string> timeoutLines;
    // Lines of both policies are mixed in the log, so they are sorted out by text before counting.
    for (const auto& line : recordingLogPrinter()->lines()) {
      if (line == REAUTHENTICATE_LINE) ++renewals;
      if (line.find("Chain failed") != std::string::npos) timeoutLines.push_back(line);
    }
    EXPECT_EQ(renewals, 3u);
    // The numbers run 1, 2, 3 although renewals lie between them: a renewal neither uses up nor
    // resets the time-out count.
    EXPECT_EQ(timeoutLines, (std::vector<std::string>{timeoutLine(1), timeoutLine(2), timeoutLine(3)}));
  }
}

TEST_F(RetryPoliciesTest, OtherFailuresEndTheCallAtOnceUpgraded) {
  ScriptedCall call(session, {Reply::BAD_ARGUMENT});
  const Outcome outcome = runServerCall(call);

  EXPECT_EQ(call.sentWith().size(), 1u);
  // The call threw an IllegalArgumentException. What arrives is a TellovantException with the
  // matching code and the old message, after a single attempt with no pause, renewal or log line.
  auto error = TellovantExceptionPtr::from(outcome.error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_EQ(error->message(), "bad");
  EXPECT_TRUE(sleeper->calls().empty());
  EXPECT_TRUE(steps->calls().empty());
  EXPECT_TRUE(recordingLogPrinter()->lines().empty());
}

TEST_F(RetryPoliciesTest, WithoutASessionTheFailurePassesAsReceived) {
  holder->reset();  // asks the resolver, which has no session repository
  auto received = std::make_exception_ptr(IllegalArgumentException(std::string("not upgraded")));
  auto handler = InvalidSessionHandlerFunc::create(3);
  // The handler is called directly, with no time-out policy around it, so the error can be
  // compared by identity. The map only turns the item type into the one run accepts.
  EXPECT_EQ(run(handler->call(received).map([](Void) { return std::string(); })).error, received);
  EXPECT_EQ(recordingLogPrinter()->lines(), std::vector<std::string>{NOT_INITIALIZED_LINE});

  // Through a server call: the expired-session error ends it unchanged, without a renewal.
  recordingLogPrinter()->clear();
  ScriptedCall call(session, {Reply::EXPIRED});
  const Outcome outcome = runServerCall(call);
  // Code 202 is also what a spent renewal budget gives; the empty list of steps and the log line
  // show that no renewal was started here.
  EXPECT_EQ(codeOf(outcome.error), ErrorCode::SDK_NOT_INITIALIZED);
  EXPECT_EQ(TellovantExceptionPtr::from(outcome.error)->message(), "Session expired");
  EXPECT_TRUE(steps->calls().empty());
  EXPECT_EQ(recordingLogPrinter()->lines(), std::vector<std::string>{NOT_INITIALIZED_LINE});
}

TEST_F(RetryPoliciesTest, FailedRenewalEndsTheCallWithItsOwnError) {
  // Kept in a variable so that the test can later check for this very object.
  auto offline = std::make_exception_ptr(TellovantException(ErrorCode::NO_INTERNET, std::string("No internet connection.")));
  steps->failAuthenticationWith(offline);
  ScriptedCall call(session, {Reply::EXPIRED});
  const Outcome outcome = runServerCall(call);

  // The failure of the renewal replaces the expired-session error that set it off, and arrives as
  // the same object.
  EXPECT_EQ(outcome.error, offline);
  EXPECT_EQ(call.sentWith().size(), 1u);
  // Without "save": a failed authentication stops the remaining step.
  EXPECT_EQ(steps->calls(), (std::vector<std::string>{"load", "authenticate"}));
  // Nothing was stored: authentication ran without stored credentials.
  EXPECT_EQ(steps->authenticatedWith(), std::vector<std::shared_ptr<UserCredentials>>{nullptr});
  // The failed renewal leaves the old session id in place.
  EXPECT_EQ(session->getSessionId(), "session-0");
}

TEST_F(RetryPoliciesTest, RenewalWithoutRegisteredStepsFailsClearly) {
  // This resolver knows the session but no re-authentication steps, so the handler gets as far as
  // starting a renewal and fails there. The scoped injector below puts it in place of the
  // fixture's resolver for this test.
  auto bare = std::make_shared<ComponentResolver>();
  bare->injectComponentInstance<CoreSessionRepoHolder>(holder);
  InjectionScopedDefaultInjector bareInjector(std::make_shared<Injector>(bare));
  ScriptedCall call(session, {Reply::EXPIRED});
  const Outcome outcome = run(call.observable().retryWhen(
      std::make_shared<TimeoutRetryFunc>(InvalidSessionHandlerFunc::create(3), 3, 1, TimeUnit::SECONDS)));

  EXPECT_EQ(call.sentWith().size(), 1u);
  try {
    std::rethrow_exception(outcome.error);
  } catch (const IllegalStateException& e) {
    // The error arrives as the IllegalStateException itself, not wrapped in a TellovantException.
    EXPECT_EQ(e.message(), "No re-authentication steps are registered");
  } catch (...) {
    ADD_FAILURE() << "unexpected error";
  }
}

TEST_F(RetryPoliciesTest, InitialisationChainRetriesTimeOutsAndFailsOtherErrorsAsTellovantExceptions) {
  // A factory and not one shared policy: the second chain must not inherit the two retries used by
  // the first.
  auto initialisationPolicy = [] {
    return std::make_shared<TimeoutRetryFunc>(std::make_shared<PassThroughRetryFunc>(), 3, 1, TimeUnit::SECONDS);
  };
  // Two time-outs stay within the budget of three, so the third attempt delivers its result.
  ScriptedCall flaky(session, {Reply::TIMEOUT, Reply::TIMEOUT, Reply::OK});
  EXPECT_EQ(run(flaky.observable().retryWhen(initialisationPolicy())).items, std::vector<std::string>{"result"});

  ScriptedCall broken(session, {Reply::BAD_ARGUMENT});
  const Outcome outcome = run(broken.observable().retryWhen(initialisationPolicy()));
  EXPECT_EQ(broken.sentWith().size(), 1u);
  // PassThroughRetryFunc returns whatever error it is handed, so the upgrade has to come from the
  // code around it.
  auto error = TellovantExceptionPtr::from(outcome.error);
  ASSERT_TRUE(error) << "the failure handler receives a TellovantException";
  EXPECT_EQ(error->getErrorCode(), ErrorCode::ILLEGAL_ARGUMENT);
  EXPECT_TRUE(steps->calls().empty());
}

}  // namespace retry_policies_test

// The referral data fetcher's waiting requests through the app's lifecycle and deep links, and the
// referred users.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/local_storage_key.h"
#include "sdk/invites/get_referred_users_use_case.h"
#include "sdk/invites/persisted_referrers.h"
#include "sdk/invites/referral_data_fetcher.h"
#include "tests/sdk/invites/referral_fixture.h"

namespace tellovant::sdk::invites::testing {
namespace {

using internal::core::LocalStorageKey;
using internal::core::component::InjectorClass;

constexpr const char* kLink = "https://invite.example/t1?tello_vant_id=t1";

// Records its answers; `onAnswer`, when set, runs inside each.
class RecordingRequest final : public FetchReferralDataCallback {
 public:
  // The answer is recorded before onAnswer runs, so an action that looks at this request already
  // finds its own answer. The thread is kept because one test checks that an answer arrives on the
  // requesting thread.
  void onSuccess(Result referralData) override {
    answers.push_back(referralData);
    threads.push_back(std::this_thread::get_id());
    if (onAnswer) onAnswer(referralData);
  }
  void onFailure(TellovantExceptionPtr) override { ++failures; }

  std::vector<Result> answers;
  std::vector<std::thread::id> threads;
  int failures = 0;
  std::function<void(Result)> onAnswer;
};

class ReferralDataFetcherTest : public ReferralFixture {
 protected:
  std::shared_ptr<RecordingRequest> request() {
    auto callback = std::make_shared<RecordingRequest>();
    fetcher->getLatestReferralData(callback);
    return callback;
  }
  // Answers the oldest app-open request once a link has sent it.
  void answerLink(AppOpenServer::Answer answer) {
    // The link's request may be sent from a background thread. Waiting until it is held ties the
    // answer to a request that has really been sent; otherwise the server would store the answer
    // for whichever request comes next.
    eventually([&] { return server->held() > 0; });
    server->answer(std::move(answer));
  }

  // The base class is built first, so the fixture's store and repository exist by the time the
  // fetcher takes them.
  std::shared_ptr<ReferralDataFetcher> fetcher = std::make_shared<ReferralDataFetcher>(store, appRepo);
};

// Walks one fetcher through its states: waiting at the start, settled by a resume without a link,
// waiting again after a pause, and waiting through a link until that link completes.
TEST_F(ReferralDataFetcherTest, RequestsWaitUntilTheAppIsActiveAndNoLinkIsInProgress) {
  const auto atStart = request();
  EXPECT_TRUE(atStart->answers.empty());
  fetcher->onResume(std::nullopt);
  // The expected list holds one null result and is not empty: the request was answered once, with
  // no referral data.
  EXPECT_EQ(atStart->answers, std::vector<Result>{nullptr});

  const auto whileActive = request();
  ASSERT_EQ(whileActive->answers.size(), 1u);  // at once, on the requesting thread
  EXPECT_EQ(whileActive->threads[0], std::this_thread::get_id());

  fetcher->onPause();
  const auto afterPause = request();
  EXPECT_TRUE(afterPause->answers.empty());
  fetcher->onResume(std::string());  // an empty link is no link
  EXPECT_EQ(afterPause->answers.size(), 1u);

  // Once the session is initialised, a link is sent to the server at once instead of being stored
  // for the start-up. No answer is scripted, so the server holds the request and the link stays in
  // progress.
  sessionState->setInitialized(true);
  fetcher->onResume(std::string(kLink));
  const auto duringLink = request();
  fetcher->onResume(std::nullopt);  // became active: the link still runs
  fetcher->onPause();
  EXPECT_TRUE(duringLink->answers.empty());
  answerLink(referralFrom("u-1"));
  // The app was paused just before, yet the link's completion still answers. A pause does not
  // cancel the wait for a link that is already running.
  eventually([&] { return !duringLink->answers.empty(); });
  EXPECT_EQ(duringLink->answers[0]->getReferrerUserId(), "u-1");
  EXPECT_EQ(server->requests().at(0).referrers.at(ReferrerSource::DEEP_LINK), (Parameters{{"Url", kLink}}));
  EXPECT_EQ(request()->answers.size(), 1u);  // the link's completion settled the data
  // Answered requests must have left the waiting list, or the link's completion would have
  // answered them a second time.
  EXPECT_EQ(atStart->answers.size(), 1u);
  EXPECT_EQ(whileActive->answers.size(), 1u);
}

// The data is read afresh for each callback. The newest request gets null and then stores u-9, so
// the middle and the oldest, answered after it, both get u-9.
TEST_F(ReferralDataFetcherTest, WaitingRequestsAreAnsweredNewestFirstEachWithTheDataAsItStandsThen) {
  const auto oldest = request();
  const auto middle = request();
  const auto newest = request();
  std::shared_ptr<RecordingRequest> nested;
  newest->onAnswer = [&](Result) {
    appRepo->setReferralData(referralFrom("u-9"));
    // The nested request comes while older ones still wait and is answered nonetheless, so the
    // fetcher must count as settled before it starts calling back.
    nested = request();  // answered at once: no lock is held while callbacks run
  };
  std::vector<std::string> order;
  oldest->onAnswer = [&](Result) { order.push_back("oldest"); };
  middle->onAnswer = [&](Result) { order.push_back("middle"); };
  fetcher->onResume(std::nullopt);

  // The newest request is missing from this list because its action is used for the nested
  // request. Its null answer shows that it came before u-9 was stored.
  EXPECT_EQ(order, (std::vector<std::string>{"middle", "oldest"}));
  EXPECT_EQ(newest->answers, std::vector<Result>{nullptr});
  ASSERT_EQ(nested->answers.size(), 1u);
  EXPECT_EQ(middle->answers.at(0)->getReferrerUserId(), "u-9");
  EXPECT_EQ(oldest->answers.at(0)->getReferrerUserId(), "u-9");
}

// The link's error does not reach the waiting request, which asked for the latest data and not for
// this link: it gets u-0 through onSuccess.
TEST_F(ReferralDataFetcherTest, AFailedLinkStillAnswersWithTheDataFromBefore) {
  sessionState->setInitialized(true);
  appRepo->setReferralData(referralFrom("u-0"));
  fetcher->onResume(std::string(kLink));
  const auto waiting = request();
  answerLink(serverError({ErrorCode::USER_IS_BANNED}));
  eventually([&] { return !waiting->answers.empty(); });
  ASSERT_EQ(waiting->answers.size(), 1u);
  EXPECT_EQ(waiting->answers[0]->getReferrerUserId(), "u-0");
  EXPECT_EQ(waiting->failures, 0);
}

// The session is not initialised, so no app-open request can carry the link yet. It is written to
// storage, and since nothing is in flight the waiting request is answered before onResume returns.
TEST_F(ReferralDataFetcherTest, ALinkBeforeInitialisationIsPersistedForTheStartUpAndSettlesAtOnce) {
  const auto waiting = request();
  fetcher->onResume(std::string(kLink));
  EXPECT_EQ(waiting->answers, std::vector<Result>{nullptr});
  EXPECT_EQ(PersistedReferrers::read(*env.storage, ReferrerSource::DEEP_LINK).parameters, (Parameters{{"Url", kLink}}));
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(ReferralDataFetcherTest, ALinkThatCanNotBeStoredStillEndsTheWait) {
  env.storage->failWritesFrom(1);
  const auto waiting = request();
  fetcher->onResume(std::string(kLink));
  // Writes work again before the check below, which finds that the failed write left no entry for
  // the link.
  env.storage->failWritesFrom(std::nullopt);
  EXPECT_EQ(waiting->answers, std::vector<Result>{nullptr});
  EXPECT_FALSE(env.storage->contains(LocalStorageKey::REFERRER_DEEP_LINK));
}

TEST_F(ReferralDataFetcherTest, ALinkAfterStartUpWhoseRequestCanNotStartEndsTheWaitWithTheFailure) {
  class RecordingCompletion final : public CompletionCallback {
   public:
    void onSuccess() override { ++successes; }
    void onFailure(TellovantExceptionPtr error) override { failures.push_back(std::move(error)); }
    int successes = 0;
    std::vector<TellovantExceptionPtr> failures;
  };
  sessionState->setInitialized(true);
  appRepo->setReferralData(referralFrom("u-0"));
  // Recording the first app open, the request's first step, fails.
  env.storage->failWritesFrom(1);

  const auto waiting = request();
  fetcher->onResume(std::string(kLink));
  // There is no waiting here: the failure has to end the link within onResume itself, or the
  // request would go on waiting for a completion that does not come.
  ASSERT_EQ(waiting->answers.size(), 1u);
  EXPECT_EQ(waiting->answers[0]->getReferrerUserId(), "u-0");

  const auto told = std::make_shared<RecordingCompletion>();
  // The fetcher's requests do not show the error, so the store is asked directly, while writes
  // still fail, to see that it reports the failure.
  store->storeReferrer(ReferrerSource::DEEP_LINK, {{"Url", kLink}}, told);
  env.storage->failWritesFrom(std::nullopt);
  // The completion is delivered through the main queue. Writes are restored by then, so the
  // reported failure must stem from the storeReferrer call itself.
  env.mainQueue.drain();
  EXPECT_EQ(told->successes, 0);
  ASSERT_EQ(told->failures.size(), 1u);
  EXPECT_EQ(told->failures[0]->message(), "storage write failed");
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(ReferralDataFetcherTest, TheFirstOfTwoLinksInFlightAnswersTheWaitingAndTheSecondSettlesAgain) {
  sessionState->setInitialized(true);
  fetcher->onResume(std::string(kLink));
  fetcher->onResume(std::string("https://invite.example/t2?tello_vant_id=t2"));
  const auto waiting = request();
  // Both requests must be held before the first answer. The server answers in order of arrival, so
  // the test names the results by answer, and it does not matter which link's request came first.
  eventually([&] { return server->held() == 2; });
  server->answer(referralFrom("u-1"));
  eventually([&] { return !waiting->answers.empty(); });
  EXPECT_EQ(waiting->answers[0]->getReferrerUserId(), "u-1");

  EXPECT_EQ(request()->answers.size(), 1u);  // settled, though the second link still runs

  server->answer(referralFrom("u-2"));
  // No request is waiting for the second link, so there is no answer to watch for. The end of all
  // background runs shows that its result has been handled.
  eventually([&] { return env.schedulers->allRunsEnded(); });
  EXPECT_EQ(request()->answers.at(0)->getReferrerUserId(), "u-2");
}

class ReferredUsers final : public Callback<GetReferredUsersUseCase::ReferredUsers> {
 public:
  void onSuccess(GetReferredUsersUseCase::ReferredUsers users) override { result = std::move(users); }
  void onFailure(TellovantExceptionPtr error) override { failure = std::move(error); }
  // Optional, so that an empty list from the server can be told from no answer yet; the waiting
  // loop in the test below depends on it.
  std::optional<GetReferredUsersUseCase::ReferredUsers> result;
  TellovantExceptionPtr failure;
};

TEST_F(ReferralFixture, ReferredUsersArriveAsTheServerListsThemOrWithTheCodedError) {
  // Each call waits for its answer before it returns, so the test changes the server stub between
  // requests and not during one.
  const auto fetch = [&] {
    auto callback = std::make_shared<ReferredUsers>();
    InjectorClass::create<GetReferredUsersUseCase>()->execute(callback);
    eventually([&] { return callback->result || callback->failure; });
    return callback;
  };
  EXPECT_EQ(fetch()->result, GetReferredUsersUseCase::ReferredUsers{});

  server->referredUsers = {ReferredUser::Builder("u-2").build(), ReferredUser::Builder("u-3").build()};
  const auto two = fetch();
  ASSERT_EQ(two->result->size(), 2u);
  EXPECT_EQ(two->result->at(1)->getId(), "u-3");

  // The list of two users is still set, but the stub looks at the failure first, so this fetch
  // ends with the error.
  server->referredUsersFailure = serverError({ErrorCode::USER_IS_BANNED});
  EXPECT_EQ(fetch()->failure->getErrorCode(), ErrorCode::USER_IS_BANNED);
  // A null callback is refused with an exception from execute itself, as there is no one to report
  // a failure to.
  EXPECT_THROW(InjectorClass::create<GetReferredUsersUseCase>()->execute(nullptr),
               internal::core::exception::IllegalArgumentException);
}

}  // namespace
}  // namespace tellovant::sdk::invites::testing

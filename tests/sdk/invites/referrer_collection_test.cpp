// Referrers persisted before initialisation, tracked or sent after it, and the start-up's three
// referrer steps run as a chain into the app-open request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/internal/core/local_storage_key.h"
#include "sdk/internal/core/referrer_reader.h"
#include "sdk/invites/persisted_referrers.h"
#include "sdk/invites/referrer_step_scheduling.h"
#include "tests/sdk/invites/referral_fixture.h"
#include "tests/support/log_recording_environment.h"

namespace tellovant::sdk::invites::testing {
namespace {

using internal::core::LocalStorageKey;
using test_support::recordingLogPrinter;

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here may delete it.
const auto* const logEnvironment = ::testing::AddGlobalTestEnvironment(new test_support::LogRecordingEnvironment);

constexpr const char* kLink = "https://invite.example/t1?tello_vant_id=t1";
// A second, different link lets a test tell which of two referrers was kept, sent or removed.
constexpr const char* kOtherLink = "https://invite.example/t2?tello_vant_id=t2";

Parameters url(const std::string& link) { return {{"Url", link}}; }

// The log lines that contain `text`.
size_t linesWith(const std::string& text) {
  // Works on one fetched list, so the count covers everything logged since the printer was last
  // cleared. Tests that expect an exact number clear it first.
  const auto lines = recordingLogPrinter()->lines();
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Records how a store call ended. Successes are counted so that a repeated call shows up, while a
// failure only keeps its latest error and adds one to outcomes however often it arrives.
class Completion final : public CompletionCallback {
 public:
  void onSuccess() override {
    ++successes;
    thread = std::this_thread::get_id();
  }
  void onFailure(TellovantExceptionPtr error) override { failure = std::move(error); }
  int outcomes() const { return successes + (failure ? 1 : 0); }

  int successes = 0;
  TellovantExceptionPtr failure;
  // Set on success only, so it must not be compared after a failure.
  std::thread::id thread;
};

TEST(PersistedReferrersTest, AStoredTextGivesOnlyWhatARequestCanCarry) {
  struct Case {
    const char* text;
    Parameters expected;
    // Expected count of parse-failure lines. Valid JSON that is not an object, such as an array or
    // a bare string, gives no parameters but logs nothing; broken or very deeply nested text logs
    // one line.
    size_t parseLines;
    // One line per dropped entry. In the third case "url" and "utm_source" are unknown names,
    // while the number and the nested object have known names but the wrong type, which makes
    // four.
    size_t droppedLines;
  };
  const Case cases[] = {
      {R"({"Url":"https://x/?a=1"})", {{"Url", "https://x/?a=1"}}, 0, 0},
      {R"({"Url":"u","InstallBeginTimestamp":"1","ReferrerClickTimestamp":"2","Value":"v"})",
       {{"Url", "u"}, {"InstallBeginTimestamp", "1"}, {"ReferrerClickTimestamp", "2"}, {"Value", "v"}}, 0, 0},
      // Names that are no wire key, and values that are not strings, can never be sent.
      {R"({"Url":"u","url":"x","utm_source":"y","Value":3,"InstallBeginTimestamp":{"a":"b"}})", {{"Url", "u"}}, 0, 4},
      {"not json", {}, 1, 0},
      {R"({"Url":)", {}, 1, 0},
      {"[\"Url\"]", {}, 0, 0},
      {"\"Url\"", {}, 0, 0},
      {R"({"Url":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})", {}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The counts below are per case, so lines from the previous text must go first.
    recordingLogPrinter()->clear();
    EXPECT_EQ(PersistedReferrers::parse(c.text), c.expected);
    EXPECT_EQ(linesWith("[DEBUG] Tellovant_PersistedReferrers: Could not parse persisted referrel parameters."),
              c.parseLines);
    EXPECT_EQ(linesWith("can not be sent; it is dropped."), c.droppedLines);
  }
}

TEST_F(ReferralFixture, BeforeInitialisationEachSourceKeepsItsLatestReferrer) {
  auto first = std::make_shared<Completion>();
  // Before initialisation the store only writes to storage, one key per source, and completes
  // inside the call. There is no queue to drain before checking the result.
  store->storeReferrer(ReferrerSource::DEEP_LINK, url(kLink), first);
  EXPECT_EQ(first->successes, 1);  // at once, on this thread
  EXPECT_EQ(first->thread, std::this_thread::get_id());
  // Quotes, a backslash and a non-ASCII letter must survive being written as JSON and parsed
  // again. Storing this link also replaces the first deep link, since both share one key.
  const std::string quoted = R"(https://x/?q="a\b"&é)";
  store->storeReferrer(ReferrerSource::DEEP_LINK, url(quoted));
  store->storeReferrer(ReferrerSource::FACEBOOK, url(kOtherLink));
  store->storeReferrer(ReferrerSource::GOOGLE_PLAY, {{"InstallBeginTimestamp", "5"}});

  EXPECT_EQ(PersistedReferrers::read(*env.storage, ReferrerSource::DEEP_LINK).parameters, url(quoted));
  EXPECT_EQ(PersistedReferrers::parse(*stored(LocalStorageKey::REFERRER_FB)), url(kOtherLink));
  EXPECT_EQ(PersistedReferrers::parse(*stored(LocalStorageKey::REFERRER_GOOGLE)), (Parameters{{"InstallBeginTimestamp", "5"}}));
  EXPECT_TRUE(server->requests().empty());
  EXPECT_TRUE(tracker->events().empty());
}

TEST_F(ReferralFixture, AfterInitialisationOtherSourcesAreOnlyTrackedWithTheTimeSinceTheAppBecameActive) {
  // This flag switches storeReferrer from persisting to its behaviour after start-up: tracking for
  // Facebook and Google Play, sending for deep links.
  sessionState->setInitialized(true);
  auto completion = std::make_shared<Completion>();
  store->storeReferrer(ReferrerSource::FACEBOOK, url(kLink), completion);
  // The first referrer was stored without this timestamp, so its duration is the whole clock
  // reading, as if the app had become active at 0. The second one gets clock minus (clock - 42),
  // which is 42.
  env.storage->putLong(LocalStorageKey::APPLICATION_DID_BECOME_ACTIVE_EVENT_TIMESTAMP, clock->seconds - 42);
  store->storeReferrer(ReferrerSource::GOOGLE_PLAY, {{"InstallBeginTimestamp", "5"}});

  EXPECT_EQ(completion->successes, 1);
  const auto events = tracker->events();
  ASSERT_EQ(events.size(), 2u);
  using Properties = test_support::RecordingAnalyticsEventTracker::Properties;
  EXPECT_EQ(events[0].name, "install_referrer_received_after_init");
  EXPECT_EQ(events[0].properties,
            (Properties{{"source", "FACEBOOK"}, {"content", kLink}, {"duration", std::to_string(clock->seconds)}}));
  // The content comes from the "Url" parameter; a referrer without one is still tracked, with an
  // absent content.
  EXPECT_EQ(events[1].properties, (Properties{{"source", "GOOGLE_PLAY"}, {"content", std::nullopt}, {"duration", "42"}}));
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_FB) || stored(LocalStorageKey::REFERRER_GOOGLE));
  EXPECT_TRUE(server->requests().empty());
}

TEST_F(ReferralFixture, AfterInitialisationADeepLinkIsSentAtOnceAndItsAnswerReplacesTheReferralData) {
  sessionState->setInitialized(true);
  env.superProperties->newInstall = true;
  env.storage->putLong(LocalStorageKey::FIRST_APP_OPEN, 1);  // the start-up has seen the first open
  // An older persisted deep link, which must lose to the clicked one: the request carries kLink,
  // and the stored entry is gone after the answer.
  PersistedReferrers::write(*env.storage, ReferrerSource::DEEP_LINK, url(kOtherLink));

  // Sends one deep link and waits for its outcome. The answer is scripted before storeReferrer is
  // called, because the request may reach the server as soon as the link is stored.
  const auto click = [&](std::optional<AppOpenServer::Answer> answer) {
    if (answer) server->answer(*answer);
    auto completion = std::make_shared<Completion>();
    store->storeReferrer(ReferrerSource::DEEP_LINK, url(kLink), completion);
    eventually([&] { return completion->outcomes() > 0; });
    if (completion->successes > 0) {
      EXPECT_EQ(completion->thread, std::this_thread::get_id());  // the main thread
    }
    return completion;
  };

  const auto matched = click(referralFrom("u-1"));
  EXPECT_EQ(matched->successes, 1);
  EXPECT_EQ(appRepo->getReferralData()->getReferrerUserId(), "u-1");
  const auto request = server->requests().at(0);
  EXPECT_FALSE(request.isNewInstall);  // a new install, but not its first open
  EXPECT_EQ(request.referrers.at(ReferrerSource::DEEP_LINK), url(kLink));
  // Sources without a referrer are present with empty parameters. The lookup with at would throw
  // if the entry were left out.
  EXPECT_TRUE(request.referrers.at(ReferrerSource::FACEBOOK).empty());
  EXPECT_TRUE(request.referrers.at(ReferrerSource::GOOGLE_PLAY).empty());
  EXPECT_FALSE(request.hasDeviceInfo);
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_DEEP_LINK));  // passed over for the click, then removed

  // An ordinary server error reaches the callback as a failure and leaves the referral data of the
  // earlier click in place.
  const auto failed = click(std::exception_ptr(serverError({ErrorCode::USER_IS_BANNED})));
  ASSERT_TRUE(failed->failure);
  EXPECT_EQ(failed->failure->getErrorCode(), ErrorCode::USER_IS_BANNED);
  EXPECT_EQ(appRepo->getReferralData()->getReferrerUserId(), "u-1");

  // A no-match answer is a result, not an error: the callback succeeds and the previous referral
  // data is cleared to null.
  const auto unmatched = click(std::exception_ptr(serverError({ErrorCode::NO_REFERRER_MATCH})));
  EXPECT_EQ(unmatched->successes, 1);
  EXPECT_EQ(appRepo->getReferralData(), nullptr);
  EXPECT_EQ(linesWith("No referral data was found."), 1u);
}

TEST_F(ReferralFixture, StartUpAsksForTheDeferredLinkOnlyAtTheFirstOpenOfANewInstall) {
  withFacebookSdk();
  struct Case {
    bool isFirstAppOpen;
    bool isNewInstall;
  };
  // All four combinations of the two flags. Only the last may ask for the deferred link and report
  // a new install; either flag alone is not enough.
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.isFirstAppOpen) + std::to_string(c.isNewInstall));
    // The counter runs on through all cases, so each case compares against its own starting value.
    const int askedBefore = appLinkData->asked;
    server->answer(std::exception_ptr(serverError({ErrorCode::NO_REFERRER_MATCH})));
    const auto outcome = runStartUp(c.isFirstAppOpen, c.isNewInstall);
    // A no-match start-up still emits one item, a null one, rather than ending empty or failing.
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0], nullptr);
    const bool firstOpenOfNewInstall = c.isFirstAppOpen && c.isNewInstall;
    EXPECT_EQ(appLinkData->asked - askedBefore, firstOpenOfNewInstall ? 1 : 0);
    const auto request = server->requests().back();
    EXPECT_EQ(request.isNewInstall, firstOpenOfNewInstall);
    EXPECT_EQ(request.referrers.size(), 3u);
    for (const auto& [source, parameters] : request.referrers) EXPECT_TRUE(parameters.empty()) << source.name();
  }
}

TEST_F(ReferralFixture, WithoutTheFacebookSdkTheFirstOpenSendsEmptyEntriesAndTheGooglePlayStepHandsOverToANewScheduler) {
  // Stored in advance because no install-referrer service is injected here; the request must pick
  // this referrer up from storage.
  PersistedReferrers::write(*env.storage, ReferrerSource::GOOGLE_PLAY, {{"InstallBeginTimestamp", "7"}});
  server->answer(referralFrom("u-1"));
  recordingLogPrinter()->clear();
  const auto outcome = runStartUp(true, true);

  ASSERT_EQ(outcome.items.size(), 1u);
  // The same object is emitted and stored in the repository, as the pointer comparison shows.
  EXPECT_EQ(appRepo->getReferralData(), outcome.items[0]);
  const auto request = server->requests().at(0);
  EXPECT_TRUE(request.isNewInstall);
  EXPECT_TRUE(request.referrers.at(ReferrerSource::FACEBOOK).empty());
  EXPECT_EQ(request.referrers.at(ReferrerSource::GOOGLE_PLAY), (Parameters{{"InstallBeginTimestamp", "7"}}));
  EXPECT_NE(request.thread, outcome.startedOn);  // the Google Play step went on on its own scheduler
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_GOOGLE));

  const auto lines = recordingLogPrinter()->lines();
  std::vector<std::string> googlePlayLines;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(googlePlayLines),
               [](const std::string& line) { return line.find("Tellovant_CheckGooglePlayReferrerFunc") != std::string::npos; });
  // Compares the complete list, so an extra, missing or reordered line from this step fails the
  // test.
  EXPECT_EQ(googlePlayLines,
            (std::vector<std::string>{
                "[DEBUG] Tellovant_CheckGooglePlayReferrerFunc: CheckGooglePlayReferrerFunc call, is first open: true, "
                "is new install: true",
                "[DEBUG] Tellovant_CheckGooglePlayReferrerFunc: It's a first app launch, let's check Google Play "
                "referral data"}));
  EXPECT_EQ(linesWith("Got a response from fetchDeferredAppLinkData: null"), 1u);
  EXPECT_EQ(linesWith("Referral data found: ReferralData{token='token-of-u-1'"), 1u);
}

// An install-referrer service as another platform has one: answers at once with the scripted referrer.
class ScriptedReferrerReader final : public internal::core::ReferrerReader {
 public:
  void fetchReferrer(std::shared_ptr<CompletionHandler> handler) override {
    ++asked;
    // Calls the handler before returning, so the step must cope with an answer that arrives inside
    // its own question.
    handler->onReferrerReceived(referrer);
  }
  std::optional<Referrer> referrer;
  std::atomic<int> asked{0};
};

TEST_F(ReferralFixture, AnInstallReferrerServiceWhereOneExistsIsAskedAtTheFirstOpenAndItsReferrerSent) {
  auto reader = std::make_shared<ScriptedReferrerReader>();
  reader->referrer = Parameters{{"InstallBeginTimestamp", "11"}, {"ReferrerClickTimestamp", "12"}};
  // Must be injected before the start-up runs, since the step gets its reader from the resolver.
  env.resolver->injectComponentInstance<internal::core::ReferrerReader>(reader);
  server->answer(serverError({ErrorCode::NO_REFERRER_MATCH}));
  // A new install alone does not trigger the question; the second run below adds the first open
  // and raises the counter to 1.
  runStartUp(false, true);
  EXPECT_EQ(reader->asked, 0);

  server->answer(serverError({ErrorCode::NO_REFERRER_MATCH}));
  runStartUp(true, true);
  EXPECT_EQ(reader->asked, 1);
  // Index 1 is the second start-up, because the server keeps the requests of both runs. The
  // referrer was sent and then removed from storage.
  EXPECT_EQ(server->requests().at(1).referrers.at(ReferrerSource::GOOGLE_PLAY), *reader->referrer);
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_GOOGLE));

  // An empty optional means the service found nothing; the request then carries an empty Google
  // Play entry.
  reader->referrer.reset();
  server->answer(serverError({ErrorCode::NO_REFERRER_MATCH}));
  runStartUp(true, true);
  EXPECT_TRUE(server->requests().at(2).referrers.at(ReferrerSource::GOOGLE_PLAY).empty());
}

TEST_F(ReferralFixture, ADeferredLinkIsPersistedAndSentAndAnAnswerOnTheMainThreadNeverRunsTheRequestThere) {
  withFacebookSdk();
  appLinkData->link = kLink;
  appLinkData->onMainThread = true;
  // Runs while the request is being sent, which proves that the link is already in storage at that
  // moment. It is removed only afterwards, so a failed request would not lose it.
  server->onNextSend([&] { EXPECT_EQ(stored(LocalStorageKey::REFERRER_FB), R"({"Url":")" + std::string(kLink) + "\"}"); });
  server->answer(referralFrom("u-1"));
  const auto outcome = runStartUp(true, true);

  ASSERT_EQ(outcome.items.size(), 1u);
  const auto request = server->requests().at(0);
  EXPECT_EQ(request.referrers.at(ReferrerSource::FACEBOOK), url(kLink));
  // The link data answers on the main thread here, so continuing directly from that callback would
  // send the request from the main thread.
  EXPECT_NE(request.thread, std::this_thread::get_id());  // not the main thread
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_FB));

  // A link of nothing but white space counts as no link and is sent as an empty entry.
  appLinkData->link = " \t ";
  appLinkData->onMainThread = false;
  server->answer(referralFrom("u-1"));
  runStartUp(true, true);
  EXPECT_TRUE(server->requests().at(1).referrers.at(ReferrerSource::FACEBOOK).empty());
}

// An install-referrer service that finds nothing, or while silent holds each question for the test to
// answer when it likes.
class SilentReferrerReader final : public internal::core::ReferrerReader {
 public:
  void fetchReferrer(std::shared_ptr<CompletionHandler> handler) override {
    if (!silent) {
      handler->onReferrerReceived(std::nullopt);
      return;
    }
    // The question can arrive on a different thread from the one that takes it, so both sides use
    // the lock. Only the latest handler is held.
    std::lock_guard guard(lock_);
    held_ = std::move(handler);
  }
  std::shared_ptr<CompletionHandler> takeHeld() {
    std::lock_guard guard(lock_);
    // Moving out leaves the member null, so a second take returns null until the service is asked
    // again.
    return std::move(held_);
  }
  std::atomic<bool> silent{false};

 private:
  std::mutex lock_;
  std::shared_ptr<CompletionHandler> held_;
};

TEST_F(ReferralFixture, AReferrerServiceThatDoesNotAnswerHoldsStartUpOnlyUntilItsDeadline) {
  using namespace std::chrono_literals;
  withFacebookSdk();
  auto reader = std::make_shared<SilentReferrerReader>();
  env.resolver->injectComponentInstance<internal::core::ReferrerReader>(reader);
  struct Case {
    // Also the start of the expected log line, so it must match the service name in that message
    // word for word.
    std::string service;
    ReferrerSource source;
    std::string_view key;
    // Makes the service hold its question; the held handler, once asked (null before), answered with a link.
    std::function<void()> silence;
    std::function<std::function<void(const std::string&)>()> takeHeld;
  };
  const std::vector<Case> cases = {
      {"The deferred app link", ReferrerSource::FACEBOOK, LocalStorageKey::REFERRER_FB,
       [&] {
         // Both flags are set in each case, because the previous case may have left the other
         // service silent and two silent services would blur which deadline is tested.
         reader->silent = false;
         appLinkData->silent = true;
       },
       [&]() -> std::function<void(const std::string&)> {
         auto held = appLinkData->takeHeld();
         // Null tells the waiting loop that the service has not been asked yet, so it keeps
         // polling.
         if (!held) return nullptr;
         return [held](const std::string& link) { held->onDeferredAppLinkDataFetched(link); };
       }},
      {"The install referrer service", ReferrerSource::GOOGLE_PLAY, LocalStorageKey::REFERRER_GOOGLE,
       [&] {
         reader->silent = true;
         appLinkData->silent = false;
       },
       [&]() -> std::function<void(const std::string&)> {
         auto held = reader->takeHeld();
         if (!held) return nullptr;
         return [held](const std::string& link) { held->onReferrerReceived(Parameters{{"Url", link}}); };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.service);
    c.silence();
    recordingLogPrinter()->clear();
    const size_t requestsBefore = server->requests().size();
    server->answer(referralFrom("u-1"));
    // Starts the chain without waiting for it, since it cannot finish until the deadline is
    // reached below.
    const auto running = beginStartUp(true, true);
    std::function<void(const std::string&)> answerLate;
    // Assigns and tests in one step. The clock is moved only once the service holds its question;
    // otherwise the deadline would not be measured against a pending one.
    eventually([&] { return static_cast<bool>(answerLate = c.takeHeld()); });

    // The deadline is 5000 ms: after 4999 nothing may have happened, and the single millisecond
    // added below must release the chain.
    env.timers->advance(REFERRER_STEP_DEADLINE - 1ms);
    // The condition never holds, so this runs the main queue for the full 20 ms and gives a
    // premature continuation the chance to show itself.
    env.mainQueue.runUntil([] { return false; }, 20ms);
    EXPECT_FALSE(running.done->load());
    EXPECT_EQ(server->requests().size(), requestsBefore);

    env.timers->advance(1ms);
    const auto outcome = awaitStartUp(running);
    ASSERT_EQ(outcome.items.size(), 1u);
    EXPECT_EQ(outcome.items[0]->getReferrerUserId(), "u-1");
    ASSERT_EQ(server->requests().size(), requestsBefore + 1);
    // The unanswered source is still listed, with empty parameters, so the request has the same
    // shape as when nothing was found.
    EXPECT_TRUE(server->requests().back().referrers.at(c.source).empty());
    EXPECT_EQ(linesWith(c.service + " gave no answer within 5000 ms; start-up goes on without its referrer"), 1u);

    // A late answer does not go on a second time; its referrer waits for the next app open.
    answerLate(kLink);
    // Again runs the queue for a fixed time, so that a second item or request caused by the late
    // answer would be caught by the checks below.
    env.mainQueue.runUntil([] { return false; }, 20ms);
    EXPECT_EQ(running.outcome->items.size(), 1u);
    EXPECT_EQ(server->requests().size(), requestsBefore + 1);
    EXPECT_EQ(PersistedReferrers::read(*env.storage, c.source).parameters, url(kLink));
    // Without this the late link would stay in storage and go out with the request of the next
    // case.
    env.storage->remove(c.key);
  }
}

TEST_F(ReferralFixture, DeepLinksBeforeInitialisationGoWithTheStartUpRequestOnlyTheLatestOne) {
  store->storeReferrer(ReferrerSource::DEEP_LINK, url(kOtherLink));
  store->storeReferrer(ReferrerSource::DEEP_LINK, url(kLink));
  server->answer(referralFrom("u-1"));
  runStartUp(false, false);
  EXPECT_EQ(server->requests().at(0).referrers.at(ReferrerSource::DEEP_LINK), url(kLink));
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_DEEP_LINK));
}

TEST_F(ReferralFixture, OnlyTheReferrersThatWereSentAreRemoved) {
  // The request takes this link, and the hook below replaces it in storage before the answer
  // arrives. Clearing the key without regard to what was sent would lose the newer link.
  store->storeReferrer(ReferrerSource::DEEP_LINK, url(kOtherLink));
  // A link that opens the app while the start-up request is in flight.
  server->onNextSend([&] { store->storeReferrer(ReferrerSource::DEEP_LINK, url(kLink)); });
  // No match counts as a completed request, so the sent referrers are due for removal and the
  // check on the newer one means something.
  server->answer(std::exception_ptr(serverError({ErrorCode::NO_REFERRER_MATCH})));
  runStartUp(false, false);
  EXPECT_EQ(server->requests().at(0).referrers.at(ReferrerSource::DEEP_LINK), url(kOtherLink));
  EXPECT_EQ(PersistedReferrers::read(*env.storage, ReferrerSource::DEEP_LINK).parameters, url(kLink));
}

TEST_F(ReferralFixture, OnlyANoMatchAnswerEndsWithoutReferralAndAnyOtherErrorKeepsTheReferrers) {
  // Existing data makes the outcomes distinguishable: "u-0" must survive an error, while a
  // no-match answer replaces it with null.
  appRepo->setReferralData(referralFrom("u-0"));
  struct Case {
    const char* name;
    // The order matters. With a no-match code behind a ban the answer is still an error, and the
    // first code is the one reported.
    std::vector<int32_t> codes;
    int32_t failure;  // 0: none
  };
  // The no-match case has to come last, because it clears the referral data that the failing cases
  // read as "u-0".
  const Case cases[] = {
      {"no match behind another error", {ErrorCode::USER_IS_BANNED, ErrorCode::NO_REFERRER_MATCH}, ErrorCode::USER_IS_BANNED},
      {"time-out", {ErrorCode::CONNECTION_TIMEOUT}, ErrorCode::CONNECTION_TIMEOUT},
      {"no match", {ErrorCode::NO_REFERRER_MATCH}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store->storeReferrer(ReferrerSource::DEEP_LINK, url(kLink));
    server->answer(serverError(c.codes));
    const auto outcome = runStartUp(false, false);
    if (c.failure != 0) {
      ASSERT_TRUE(outcome.failure);
      EXPECT_EQ(outcome.failure->getErrorCode(), c.failure);
      // After an error the referrer stays stored, so a later app open can send it again.
      EXPECT_TRUE(stored(LocalStorageKey::REFERRER_DEEP_LINK));
      EXPECT_EQ(appRepo->getReferralData()->getReferrerUserId(), "u-0");
    } else {
      EXPECT_FALSE(outcome.failure);
      EXPECT_FALSE(stored(LocalStorageKey::REFERRER_DEEP_LINK));
      EXPECT_EQ(appRepo->getReferralData(), nullptr);
    }
  }
}

TEST_F(ReferralFixture, AStoredReferrerThatCanNotBeSentNeverBlocksTheRequest) {
  env.storage->putString(LocalStorageKey::REFERRER_FB, "not json");
  // Only the unknown "utm" entry is dropped; the link beside it is still sent.
  env.storage->putString(LocalStorageKey::REFERRER_DEEP_LINK, R"({"Url":")" + std::string(kLink) + R"(","utm":"x"})");
  recordingLogPrinter()->clear();
  server->answer(referralFrom("u-1"));
  const auto outcome = runStartUp(false, false);

  EXPECT_FALSE(outcome.failure);
  const auto request = server->requests().at(0);
  EXPECT_TRUE(request.referrers.at(ReferrerSource::FACEBOOK).empty());
  EXPECT_EQ(request.referrers.at(ReferrerSource::DEEP_LINK), url(kLink));
  EXPECT_EQ(linesWith("Could not parse persisted referrel parameters."), 1u);
  // The unreadable text is removed along with the sent link, so it is not parsed and logged again
  // at the next start-up.
  EXPECT_FALSE(stored(LocalStorageKey::REFERRER_FB) || stored(LocalStorageKey::REFERRER_DEEP_LINK));
}

}  // namespace
}  // namespace tellovant::sdk::invites::testing

/*
 * Runs the sending of queued analytics events end to end against an emulated server, in process or
 * over HTTP. Tracked events land in the fixture's queue; a send cuts the queue into batches,
 * passes them through the communication layer to the emulator, and then removes, keeps or drops
 * the events depending on the answer. The tests compare three views of the result: what is still
 * queued, what the emulator recorded and what was logged. Faults and hooks have to be set before
 * the send they should affect, and ids of events read before the send that removes them.
 */
#include "sdk/internal/analytics/analytics_dispatcher_impl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "hostkit/main_queue.h"
#include "ios-library/Internal/ComponentProviders/Components/tellovant_rx_scheduler_component.h"
#include "sdk/error_code.h"
#include "sdk/internal/analytics/send_queued_analytics_events_use_case.h"
#include "sdk/internal/core/application_info.h"
#include "sdk/internal/core/communication/core_session_repo_holder.h"
#include "sdk/internal/core/communication/thrifty_communication_layer.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/functional/reactive/scheduler.h"
#include "tests/sdk/internal/analytics/analytics_fixture.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/in_process_emulator_client_factory.h"
#include "tests/support/local_emulator_client.h"
#include "tests/support/reactive_recording_subscriber.h"

namespace analytics_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using analytics::AnalyticsDispatcherImpl;
using analytics::SendQueuedAnalyticsEventsUseCase;
using core::communication::CoreSessionRepoHolder;
using core::communication::ThriftyCommunicationLayer;
using core::component::InjectorClass;
using tellovant::emulator::EmulatorServer;
using tellovant::emulator::Fault;
using tellovant::emulator::ReceivedAnalyticsEvent;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantExceptionPtr;
using Code = ::olvex::THErrorCode;

// A client factory that runs a hook before each call reaches the emulator.
class HookedFactory final : public core::network::OlvexClientFactory {
 public:
  explicit HookedFactory(std::shared_ptr<tellovant::test_support::InProcessEmulatorClientFactory> inner)
      : inner_(std::move(inner)) {}
  // The hook runs while the client for a call is being made, before the request reaches the
  // emulator. A fault armed in it therefore hits that same call, and an event tracked in it comes
  // too late for the batch being sent.
  std::shared_ptr<tellovant::sdk::internal::generated::thrifty::OlvexSync> create() override {
    if (beforeCall) beforeCall();
    return inner_->create();
  }
  std::function<void()> beforeCall;

 private:
  std::shared_ptr<tellovant::test_support::InProcessEmulatorClientFactory> inner_;
};

// Signs a user in to the emulator and gives the tests short helpers for tracking, sending and
// looking at the outcome. The base class supplies the queue, session, storage and tracker.
class SendingTest : public AnalyticsFixture {
 protected:
  explicit SendingTest(EmulatorServer::Options options = {}) : server(std::move(options)) {
    mainQueue.bindToCurrentThread();
    resolver->overrideComponentInstance<tellovant::sdk::internal::functional::reactive::Scheduler>(
        std::make_shared<tellovant::ios::TellovantRXSchedulerComponent>(mainQueue));
    // The layer is built on the hooked factory and then registered with the resolver, so the
    // sign-in below and the batches sent later pass through the same hook and the same emulator.
    layer = std::make_shared<ThriftyCommunicationLayer>(factory, resolver->getComponent<CoreSessionRepoHolder>());
    resolver->overrideComponentInstance<core::communication::CommunicationLayer>(layer);

    auto request = std::make_shared<tellovant::sdk::usermanagement::AuthRequest>();
    request->setAppId(std::string(EmulatorServer::kDefaultAppId));
    request->setSuperProperties(superProperties);
    auto subscriber = std::make_shared<tellovant::test_support::RecordingSubscriber<
        std::shared_ptr<tellovant::sdk::usermanagement::AuthResponse>>>();
    layer->authenticateSdk(request).subscribe(subscriber);
    // The answer must already be there when subscribe returns, as nothing waits for it; at(0)
    // throws if the sign-in gave no response.
    const auto sessionId = subscriber->items().at(0)->getSessionId();
    session->setSessionId(sessionId);
    // The user id comes from the emulator's own record of the session. Storing it puts client and
    // server on the same user, under which received() looks up the events.
    userId = server.state().findSession(*sessionId)->userId;
    storage->putString(core::LocalStorageKey::USER_ID, userId);
  }

  void track(const std::string& name, std::shared_ptr<Properties> properties = nullptr) {
    tracker()->trackAnalyticsEvent(name, std::move(properties));
  }
  // The use case is obtained again for each send, so whatever has to last from one send to the
  // next, such as retry counts, cannot live in this helper.
  void sendNow() { InjectorClass::create<SendQueuedAnalyticsEventsUseCase>()->execute(); }
  // The limit reaches the client as text in the application properties. Tests that leave this out
  // run with a limit of 0.
  void allowRetries(const std::string& count) {
    session->setApplicationInfo(std::make_shared<core::ApplicationInfo>(
        std::string("app"), std::nullopt, core::ApplicationInfo::Properties{{"retry_count", count}}));
  }
  // Starts the emulator's HTTP server and sends the calls to it over the real HTTP path.
  void sendOverHttp() {
    // The server has to be started before its port is read. It is the same server object that
    // answered the sign-in, so the session and user from the constructor remain valid.
    server.start();
    const std::string host = "127.0.0.1:" + std::to_string(server.port()) + "/sdk";
    // This layer has a client factory of its own, so `factory->beforeCall` and
    // `emulatorClients->loseReplies` no longer affect the sends made after it.
    resolver->overrideComponentInstance<core::communication::CommunicationLayer>(std::make_shared<ThriftyCommunicationLayer>(
        tellovant::demo::localClientFactory(host, std::make_shared<tellovant::demo::MemoryStorage>(), superProperties),
        resolver->getComponent<CoreSessionRepoHolder>()));
  }
  std::vector<ReceivedAnalyticsEvent> received() {
    return server.analytics().eventsOf(EmulatorServer::kDefaultAppId, userId);
  }
  // Counts the calls that reached the server, including those it refused: a batch answered with
  // 413 counts as one.
  size_t batchesSent() { return server.requests().of("trackAnalyticsEvents").size(); }
  std::vector<int64_t> retryCounts() {
    std::vector<int64_t> counts;
    for (const auto& event : queue->getQueuedEvents()) counts.push_back(event->getRetryCount());
    return counts;
  }

  tellovant::test_support::ScopedFakeSleeper sleeper;  // the pipeline's time-out retries
  tellovant::hostkit::MainQueue mainQueue;
  // The order of these members matters: the in-process clients are built on the server and the
  // hooked factory on those clients, and destruction runs the other way round, so the server
  // outlives both.
  EmulatorServer server;
  std::shared_ptr<tellovant::test_support::InProcessEmulatorClientFactory> emulatorClients =
      std::make_shared<tellovant::test_support::InProcessEmulatorClientFactory>(server);
  std::shared_ptr<HookedFactory> factory = std::make_shared<HookedFactory>(emulatorClients);
  std::shared_ptr<ThriftyCommunicationLayer> layer;
  std::string userId;
};

TEST_F(SendingTest, SendsTheQueueAsOneBatchAndRemovesItOnceTheServerAcceptedIt) {
  // The three properties cover the cases of a value: text is sent, an empty string is sent as
  // empty, and a missing value leaves its key out. The expected map also has `is_online`, which
  // the client adds.
  track("first", props({{"kept", "v"}, {"empty", ""}, {"dropped", std::nullopt}}));
  track("second");
  track("third");
  // The events are kept here because the queue no longer has them after the send, and the id the
  // server got must match the queued one.
  const auto ids = queue->getQueuedEvents();
  sendNow();

  ASSERT_EQ(batchesSent(), 1u);
  auto batches = server.analytics().batchesOf(EmulatorServer::kDefaultAppId, userId);
  ASSERT_EQ(batches.size(), 1u);
  const auto& events = batches[0].events;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "first");
  EXPECT_EQ(events[1].name, "second");
  EXPECT_EQ(events[2].name, "third");
  EXPECT_EQ(events[0].id, ids[0]->getUniqueId());
  EXPECT_EQ(events[0].customProperties,
            (std::map<std::string, std::string>{{"kept", "v"}, {"empty", ""}, {"is_online", "true"}}));
  EXPECT_EQ(events[0].deviceTime, superProperties->currentTimestamp);
  EXPECT_EQ(events[0].retryCount, 0);
  EXPECT_EQ(batches[0].commonProperties.appName, "Test App");

  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  // The queue in memory is empty at once, while its stored copy follows with a delayed write;
  // advancing the writer lets that write happen.
  writer->advance(100ms);
  EXPECT_THAT(storedNames(), IsEmpty());
}

TEST_F(SendingTest, TheLayerConvertsTheBatchWhenCalledAndSendsAnEmptyOneToo) {
  // Both calls throw without a subscriber, which shows that the arguments are converted when the
  // method is called and not when the result is subscribed to.
  EXPECT_THROW(layer->trackAnalyticsEvents(nullptr, {}), core::exception::NullPointerException);
  EXPECT_THROW(layer->trackAnalyticsEvents(superProperties, {nullptr}), core::exception::NullPointerException);
  EXPECT_EQ(batchesSent(), 0u);

  auto done = std::make_shared<tellovant::test_support::RecordingSubscriber<tellovant::sdk::internal::functional::Void>>();
  // The layer sends an empty batch as it is. Leaving out the call for an empty queue is up to the
  // use case, as the observe test shows.
  layer->trackAnalyticsEvents(superProperties, {}).subscribe(done);
  EXPECT_EQ(done->items().size(), 1u);
  const auto batches = server.analytics().batchesOf(EmulatorServer::kDefaultAppId, userId);
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_THAT(batches[0].events, IsEmpty());
  EXPECT_THAT(linesWith("Calling trackAnalyticsEvents with params: {events=[], superProperties=THSuperProperties{"),
              ::testing::SizeIs(1));
}

// The hook tracks "during" after the batch was taken from the queue. A successful send must remove
// just the events it sent; clearing the whole queue would lose "during".
TEST_F(SendingTest, EventsTrackedWhileABatchIsInFlightWaitForTheNextOne) {
  track("before");
  factory->beforeCall = [&] {
    factory->beforeCall = nullptr;
    track("during");
  };
  sendNow();
  EXPECT_EQ(namesOf(queue->getQueuedEvents()), (std::vector<std::string>{"during"}));
  sendNow();
  ASSERT_EQ(received().size(), 2u);
  EXPECT_EQ(received()[1].event.name, "during");
}

TEST_F(SendingTest, ATimedOutBatchStaysQueuedCountingRetriesUntilTheServersLimit) {
  struct Case {
    const char* allowed;
    int keptTimeOuts;  // time-outs after which the events are still queued
  };
  // A time-out adds one to each event's count, and an event is dropped when a send fails while its
  // count is already above the limit. With limit 0 the first time-out gives count 1 and the second
  // drops it; with limit 2 the counts 1, 2 and 3 are kept and the fourth time-out drops it.
  for (const Case c : {Case{"0", 1}, Case{"2", 3}}) {
    SCOPED_TRACE(std::string("retry_count ") + c.allowed);
    allowRetries(c.allowed);
    tellovant::test_support::recordingLogPrinter()->clear();
    track("a");
    track("b");
    for (int i = 1; i <= c.keptTimeOuts; ++i) {
      emulatorClients->loseReplies(4);  // the call and its three time-out retries
      sendNow();
      EXPECT_EQ(retryCounts(), (std::vector<int64_t>{i, i}));
    }
    EXPECT_THAT(linesWith("Dropped"), IsEmpty());
    // One time-out more than the events survive, again with all four replies of the send lost.
    emulatorClients->loseReplies(4);
    sendNow();
    EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
    EXPECT_EQ(linesWith("[WARN] Tellovant_SendQueuedAnalyticsEventsUseCase: Dropped 2 analytics events after").size(), 1u);
    // The server saw each event under one id, resent with a higher retry count each time.
    const auto events = received();
    ASSERT_EQ(events.size(), 2u);
    // The last resend carries the count reached before it, 1 or 3. Lost replies do not stop the
    // server from receiving the request, so each send adds four receipts: 4 * 2 = 8 for limit 0
    // and 4 * 4 = 16 for limit 2.
    EXPECT_EQ(events[0].event.retryCount, c.keptTimeOuts);
    EXPECT_EQ(events[0].receipts, 4 * (c.keptTimeOuts + 1));
    server.analytics().clear();
  }
}

TEST_F(SendingTest, OnlyARefusalTheBatchCanNeverGetPastCountsRetriesOthersKeepItAsItIs) {
  struct Case {
    const char* label;
    Fault fault;
    bool forGood;  // the batch can never be accepted: it counts retries and is dropped after the limit
  };
  const Case cases[] = {
      {"unauthorized (205)", Fault::serverError(Code::EMUnauthorized, "not now"), false},
      {"platform not enabled (209)", Fault::serverError(Code::PlatformNotEnabled, "disabled"), false},
      {"rate limited", Fault::serverError(Code::RateLimited, "slow down"), false},
      {"HTTP 503", Fault::httpStatus(503), false},
      {"invalid properties (204)", Fault::serverError(Code::EMInvalidProperties, "bad event"), true},
      {"a missing field (204)", Fault::serverError(Code::MissingFields, "events[0].id"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tellovant::test_support::recordingLogPrinter()->clear();
    // Each case starts from an empty queue, so an event left by a failed case cannot change the
    // counts of the next.
    queue->clearQueue();
    track("a");
    Fault fault = c.fault;
    // Three refusals are enough for the three failing sends of a batch that is kept, since each of
    // these sends makes one call. A batch refused for good uses two of them; the rest is cleared
    // at the end of the case.
    server.faults().arm(fault.forFunction("trackAnalyticsEvents").times(3));
    sendNow();
    sendNow();
    if (c.forGood) {
      // Once within the limit of 0 retries, dropped at the second refusal.
      EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
      EXPECT_THAT(linesWith("[WARN] Tellovant_SendQueuedAnalyticsEventsUseCase: Dropped 1 analytics events after 0 "
                            "retries"),
                  ::testing::SizeIs(1));
    } else {
      sendNow();
      EXPECT_EQ(retryCounts(), (std::vector<int64_t>{0}));
      EXPECT_THAT(linesWith("Dropped"), IsEmpty());
      // The fault is used up by now, so the event goes out although it was refused three times:
      // these refusals left its count at 0.
      sendNow();  // the server takes it once it agrees
      EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
      EXPECT_EQ(received().size(), 1u);
    }
    server.faults().clear();
    server.analytics().clear();
  }
}

TEST_F(SendingTest, ALargeQueueGoesInBoundedBatchesAndAllOfItArrives) {
  constexpr size_t kMaxEvents = SendQueuedAnalyticsEventsUseCase::MAX_BATCH_EVENTS;
  constexpr size_t kMaxBytes = SendQueuedAnalyticsEventsUseCase::MAX_BATCH_BYTES;
  // 2.5 batches by count.
  for (size_t i = 0; i < 2 * kMaxEvents + kMaxEvents / 2; ++i) track("small-" + std::to_string(i));
  // Three events of a third of the byte bound each: two fit in a batch, the third does not.
  const std::string third(kMaxBytes / 3, 'x');
  // Each event also carries a name, an id and other fields, so three of them exceed the bound
  // although the payloads alone would just fit.
  for (int i = 0; i < 3; ++i) track("large-" + std::to_string(i), props({{"payload", third}}));
  sendNow();

  std::vector<size_t> sizes;
  for (const auto& batch : server.analytics().batchesOf(EmulatorServer::kDefaultAppId, userId)) {
    sizes.push_back(batch.events.size());
  }
  // The first two batches are closed by the event count. The third takes the remaining half batch
  // of small events and two large ones, then is closed by its size, which leaves the last large
  // event alone. One send delivers all four.
  EXPECT_EQ(sizes, (std::vector<size_t>{kMaxEvents, kMaxEvents, kMaxEvents / 2 + 2, 1}));
  const auto events = received();
  ASSERT_EQ(events.size(), 2 * kMaxEvents + kMaxEvents / 2 + 3);
  EXPECT_EQ(events.front().event.name, "small-0");
  EXPECT_EQ(events.back().event.name, "large-2");
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
}

TEST_F(SendingTest, AnEventNoBatchCanHoldIsDroppedWithAWarningAndTheRestGo) {
  track("before");
  // The payload alone is as large as the bound, so with its other fields the event cannot fit in
  // any batch.
  track("huge", props({{"payload", std::string(SendQueuedAnalyticsEventsUseCase::MAX_BATCH_BYTES, 'x')}}));
  track("after");
  const std::string hugeId = queue->getQueuedEvents()[1]->getUniqueId();
  sendNow();

  // The single call shows that the oversized event is left out before sending and does not split
  // its neighbours into separate batches.
  ASSERT_EQ(batchesSent(), 1u);
  const auto events = received();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].event.name, "before");
  EXPECT_EQ(events[1].event.name, "after");
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  // The size is matched only by its leading digits: the payload is 1048576 bytes, and the few
  // bytes the other fields add are not fixed here.
  EXPECT_THAT(linesWith("Dropped analytics event"),
              ElementsAre(::testing::StartsWith("[WARN] Tellovant_SendQueuedAnalyticsEventsUseCase: Dropped analytics "
                                                "event huge#" + hugeId + ": it takes 1048")));
}

TEST_F(SendingTest, AQueueBeyondTheBodyAServerTakesArrivesOverHttp) {
  // The emulator's HTTP server refuses request bodies over 4 MiB; five events of 900 kB go past that.
  sendOverHttp();
  // Together the payloads are 4,500,000 bytes, above the server's 4,194,304. Two of them already
  // exceed the batch bound, so each event travels in a request of its own.
  for (int i = 0; i < 5; ++i) track("big-" + std::to_string(i), props({{"payload", std::string(900000, 'x')}}));
  sendNow();
  EXPECT_EQ(received().size(), 5u);
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  server.stop();
}

TEST_F(SendingTest, ABatchRefusedForGoodDoesNotHoldUpTheBatchesBehindIt) {
  constexpr size_t kMaxEvents = SendQueuedAnalyticsEventsUseCase::MAX_BATCH_EVENTS;
  for (size_t i = 0; i < kMaxEvents + 10; ++i) track("e" + std::to_string(i));
  // Armed without times(), the fault hits one call, here the full first batch; the second batch of
  // 10 events meets a working server.
  server.faults().arm(Fault::serverError(Code::EMInvalidProperties, "bad event").forFunction("trackAnalyticsEvents"));
  sendNow();
  EXPECT_EQ(received().size(), 10u) << "the second batch went past the refused first";
  // The refused events stay queued with one counted retry, which the limit of 0 still allows.
  EXPECT_EQ(retryCounts(), std::vector<int64_t>(kMaxEvents, 1));

  // A failure that is not about the batch keeps the batches behind it for the next send.
  for (int i = 0; i < 5; ++i) track("more");
  server.analytics().clear();
  server.faults().arm(Fault::httpStatus(503).forFunction("trackAnalyticsEvents"));
  // The queue now holds a full batch and five more events. The 503 on the first batch ends this
  // send, so the second is not tried and the server has nothing.
  sendNow();
  EXPECT_EQ(queue->getQueueSize(), static_cast<int32_t>(kMaxEvents + 5));
  EXPECT_THAT(received(), IsEmpty());
  // The 503 added nothing to the counts, so the events refused earlier are still within their
  // limit and leave with the others.
  sendNow();
  EXPECT_EQ(received().size(), kMaxEvents + 5);
}

TEST_F(SendingTest, ABatchRefusedForItsSessionIsKeptUnchangedWhateverTheRetryLimit) {
  allowRetries("0");
  track("a");
  // The session stays invalid, also for the one sign-in again that the pipeline tries.
  server.faults().arm(Fault::serverError(Code::InvalidSession, "expired").forFunction("trackAnalyticsEvents").times(100));
  // If these refusals were counted, the limit of 0 would drop the event at the second send; after
  // three it is still queued with count 0.
  for (int i = 0; i < 3; ++i) sendNow();
  EXPECT_EQ(retryCounts(), (std::vector<int64_t>{0}));
  EXPECT_THAT(linesWith("Dropped"), IsEmpty());

  server.faults().clear();
  sendNow();
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  EXPECT_EQ(received().size(), 1u);
}

TEST_F(SendingTest, ObserveSendsWhatIsQueuedWhenSubscribedAndReportsFailuresWithoutTouchingTheQueue) {
  using Subscriber = tellovant::test_support::RecordingSubscriber<tellovant::sdk::internal::functional::Void>;
  auto useCase = InjectorClass::create<SendQueuedAnalyticsEventsUseCase>();
  auto empty = std::make_shared<Subscriber>();
  // With an empty queue the subscriber still gets its item, so a caller waiting for the flush can
  // go on, and no call is made.
  useCase->observe().subscribe(empty);
  EXPECT_EQ(empty->items().size(), 1u);
  EXPECT_EQ(batchesSent(), 0u);

  auto flush = useCase->observe();
  track("a");  // queued after observe was called, before the subscription
  server.faults().arm(Fault::serverError(Code::EMInvalidProperties, "no").forFunction("trackAnalyticsEvents"));
  auto failed = std::make_shared<Subscriber>();
  // The queue is read at subscription, which is why "a" is sent although it was tracked after
  // observe() returned.
  flush.subscribe(failed);
  ASSERT_EQ(failed->errors().size(), 1u);
  // The same refusal during execute() would raise the count to 1. Here the error goes to the
  // subscriber and the queue stays as it was.
  EXPECT_EQ(retryCounts(), (std::vector<int64_t>{0})) << "the caller handles the failure";

  auto sent = std::make_shared<Subscriber>();
  // Subscribing to the same observable again makes a new attempt with whatever is queued at that
  // moment.
  flush.subscribe(sent);
  EXPECT_EQ(sent->items().size(), 1u);
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  EXPECT_EQ(received().size(), 1u);
}

TEST_F(SendingTest, TheDispatcherSendsEveryPeriodWhileOnlineAndOn) {
  auto clock = std::make_shared<tellovant::test_support::ManualScheduledExecutor>();
  AnalyticsDispatcherImpl dispatcher(connectivity, clock);
  EXPECT_FALSE(dispatcher.isDispatching());
  dispatcher.startDispatching();
  dispatcher.startDispatching();  // one schedule, not two
  EXPECT_EQ(clock->pending(), 1u);

  // The dispatcher starts with a period of 10 seconds, so three periods pass here with an empty
  // queue.
  clock->advance(30s);
  EXPECT_EQ(batchesSent(), 0u) << "an empty queue sends nothing";

  connectivity->online = false;
  track("offline-1");
  track("offline-2");
  clock->advance(20s);
  EXPECT_EQ(batchesSent(), 0u);
  EXPECT_EQ(queue->getQueueSize(), 2);

  connectivity->online = true;
  // The periods since the start end at 10, 20 and so on up to 50 seconds. Coming back online does
  // not send by itself: the events wait for the end of the period at 60 seconds, one millisecond
  // after this step.
  clock->advance(9999ms);
  EXPECT_EQ(batchesSent(), 0u);
  clock->advance(1ms);
  EXPECT_EQ(batchesSent(), 1u);
  EXPECT_EQ(received().size(), 2u);

  // A new period replaces the running schedule at once: the next send is due 5 seconds from here,
  // not at the end of the 10 seconds already begun.
  dispatcher.setUpDispatchPeriod(5000);
  track("later");
  clock->advance(4999ms);
  EXPECT_EQ(batchesSent(), 1u);
  clock->advance(1ms);
  EXPECT_EQ(batchesSent(), 2u);

  // Stopping also removes the pending run from the clock, so the event tracked afterwards is not
  // sent however far the clock advances.
  dispatcher.stopDispatching();
  EXPECT_FALSE(dispatcher.isDispatching());
  track("stays");
  clock->advance(1min);
  EXPECT_EQ(batchesSent(), 2u);
  EXPECT_EQ(clock->pending(), 0u);
}

TEST_F(SendingTest, ABatchRefusedAsTooLargeGoesInHalvesEachLeavingTheQueueOnceAccepted) {
  for (int i = 0; i < 8; ++i) track("e" + std::to_string(i));
  // The whole batch is refused as too large; its first half is accepted; its second half meets a
  // failure that keeps the batches as they are.
  server.faults().arm(Fault::httpStatus(413).forFunction("trackAnalyticsEvents").times(1));
  int calls = 0;
  // Call 1 carries e0 to e7 and gets the 413, call 2 carries e0 to e3 and is accepted, call 3
  // carries e4 to e7. Arming the 503 from the hook at the third call lets the second one through
  // untouched.
  factory->beforeCall = [&] {
    if (++calls == 3) server.faults().arm(Fault::httpStatus(503).forFunction("trackAnalyticsEvents").times(1));
  };
  sendNow();
  ASSERT_EQ(calls, 3);
  EXPECT_EQ(namesOf(queue->getQueuedEvents()), (std::vector<std::string>{"e4", "e5", "e6", "e7"}));
  // Neither the 413 nor the 503 counts as a retry, so the unsent half keeps its counts at 0.
  EXPECT_EQ(retryCounts(), std::vector<int64_t>(4, 0));

  // An app killed now starts again with the unsent half, unchanged.
  queue->flush();
  // A second queue built from storage stands for the restarted app. The flush before it writes the
  // current state without waiting for the delayed write.
  const auto restarted = makeQueue()->getQueuedEvents();
  EXPECT_EQ(namesOf(restarted), (std::vector<std::string>{"e4", "e5", "e6", "e7"}));
  EXPECT_EQ(restarted[0]->getRetryCount(), 0);

  sendNow();
  std::vector<std::string> names;
  for (const auto& event : received()) {
    names.push_back(event.event.name);
    // One receipt each proves that the accepted half was not sent again with the rest, which would
    // have happened had it stayed queued until the whole batch was through.
    EXPECT_EQ(event.receipts, 1) << event.event.name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7"}));
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  EXPECT_THAT(linesWith("Dropped"), IsEmpty());
}

TEST_F(SendingTest, AnEventRefusedAloneAsTooLargeIsDroppedWithoutShrinkingLaterBatches) {
  // A proxy that caps bodies for its own reasons refuses a lone small event once.
  track("refused");
  server.faults().arm(Fault::httpStatus(413).forFunction("trackAnalyticsEvents").times(1));
  // A batch of one event cannot be halved, so the 413 ends in dropping the event.
  sendNow();
  EXPECT_EQ(batchesSent(), 1u);
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  EXPECT_THAT(linesWith("Dropped analytics event refused#"), ::testing::SizeIs(1));

  for (int i = 0; i < 20; ++i) track("after-" + std::to_string(i));
  sendNow();
  // One call is taken off for the refused event. Had its small size been remembered as the
  // server's bound, these 20 events would have been split over several calls.
  EXPECT_EQ(batchesSent() - 1, 1u) << "the 20 events after the refusal go in one call";
  EXPECT_EQ(received().size(), 20u);
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
}

// Sends over HTTP to an emulator that refuses request bodies over 512 KiB, half the batch bound.
class CappedBodyTest : public SendingTest {
 protected:
  // The base class signs in through the in-process clients first, and only then does the HTTP
  // layer take over. The options come from a static function because they are needed before the
  // base class is constructed.
  CappedBodyTest() : SendingTest(cappedOptions()) { sendOverHttp(); }
  // This runs before the members of the base class are destroyed, so the HTTP server is stopped
  // while its object still exists.
  ~CappedBodyTest() override { server.stop(); }

  static EmulatorServer::Options cappedOptions() {
    EmulatorServer::Options options;
    options.maxRequestBytes = 512 * 1024;
    return options;
  }
  void trackLarge(const std::string& name, size_t bytes) { track(name, props({{"payload", std::string(bytes, 'x')}})); }
  // The names of the events the server received, in order; each must have arrived once.
  std::vector<std::string> receivedOnce() {
    std::vector<std::string> names;
    for (const auto& event : received()) {
      names.push_back(event.event.name);
      EXPECT_EQ(event.receipts, 1) << event.event.name;
    }
    return names;
  }
};

TEST_F(CappedBodyTest, EveryEventThatFitsAloneArrivesOnceAndLaterBatchesKeepToTheSmallerBound) {
  std::vector<std::string> tracked;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first send: refused, then halved" : "second send: cut to the remembered bound");
    tellovant::test_support::recordingLogPrinter()->clear();
    for (int i = 0; i < 5; ++i) {
      tracked.push_back("big-" + std::to_string(round) + "-" + std::to_string(i));
      // Five payloads of 150000 bytes make 750000: below the client's own batch bound but above
      // the server's 524288, so the first round is refused until the batches are small enough.
      trackLarge(tracked.back(), 150000);
    }
    for (int i = 0; i < 20; ++i) {
      tracked.push_back("small-" + std::to_string(round) + "-" + std::to_string(i));
      track(tracked.back());
    }
    sendNow();
    // Neither the server's record nor `tracked` is cleared between rounds, so the second round
    // compares all 50 events, in the order they were tracked.
    EXPECT_EQ(receivedOnce(), tracked);
    EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
    EXPECT_THAT(linesWith("Dropped"), IsEmpty());
    // The refusal is logged in the first round and must be missing in the second, whose events are
    // as large: the smaller bound was kept between the two sends and applied before sending.
    EXPECT_EQ(linesWith("refused as too large").empty(), round == 1);
  }
}

TEST_F(CappedBodyTest, AnEventLargerThanTheCapIsDroppedAloneWithItsWarningAndTheRestArrive) {
  track("small-0");
  trackLarge("big-0", 150000);
  // At 600000 bytes the event passes the client's batch bound but not the server's cap, so it
  // takes the server's 413 to find it. The five events first fit in one batch of about 900000
  // bytes, which is divided until "huge" stands alone.
  trackLarge("huge", 600000);
  trackLarge("big-1", 150000);
  track("small-1");
  const std::string hugeId = queue->getQueuedEvents()[2]->getUniqueId();
  sendNow();

  EXPECT_EQ(receivedOnce(), (std::vector<std::string>{"small-0", "big-0", "big-1", "small-1"}));
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());
  // Exactly one warning is expected, so the refusals of batches that also held other events must
  // not drop those. The text names the event's own size and passes on the server's answer.
  EXPECT_THAT(linesWith("Dropped"),
              ElementsAre(::testing::AllOf(
                  ::testing::StartsWith("[WARN] Tellovant_SendQueuedAnalyticsEventsUseCase: Dropped analytics event huge#" +
                                        hugeId + ": it takes 600"),
                  ::testing::HasSubstr("bytes, more than the server accepts (Server returned HTTP response code: 413"))));
}

}  // namespace analytics_test

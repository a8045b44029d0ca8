// The emulator's analytics function through the generated client over HTTP: batches recorded per app
// and user, events known once by their unique id, refused batches, and the fault switches that time
// out or refuse a batch.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <thrift/transport/TTransportException.h>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using ::testing::IsEmpty;
using testing::errorOf;
using testing::OlvexTestClient;
using Code = olvex::THErrorCode;

olvex::THAnalyticsBaseEvent event(const std::string& name, const std::string& id, int64_t retryCount = 0) {
  olvex::THAnalyticsBaseEvent result;
  result.__set_name(name);
  result.__set_id(id);
  result.__set_deviceTime(1700000000);
  result.__set_retryCount(retryCount);
  result.__set_customProperties({{"k", "v"}});
  return result;
}

class EmulatorAnalyticsTest : public ::testing::Test {
 protected:
  EmulatorAnalyticsTest() {
    server_.start();
    AppConfig other;
    other.appId = "other-app";
    server_.state().addApp(other);
  }

  std::pair<std::string, std::string> signUp(const std::string& appId = EmulatorServer::kDefaultAppId) {
    return testing::signUpAnonymous(server_.port(), appId);
  }
  bool track(const std::string& sessionId, const std::vector<olvex::THAnalyticsBaseEvent>& events) {
    olvex::THSuperProperties properties;
    properties.__set_appName("Test App");
    return OlvexTestClient(server_.port())->trackAnalyticsEvents(sessionId, properties, events);
  }
  std::vector<ReceivedAnalyticsEvent> eventsOf(const std::string& userId, const std::string& appId = EmulatorServer::kDefaultAppId) {
    return server_.analytics().eventsOf(appId, userId);
  }
  // The user's events once there are `count` of them, or after a generous while: a batch whose reply
  // the client gave up on may not be recorded yet.
  std::vector<ReceivedAnalyticsEvent> awaitEventsOf(const std::string& userId, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto events = eventsOf(userId);
    while (events.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      events = eventsOf(userId);
    }
    return events;
  }

  EmulatorServer server_;
};

TEST_F(EmulatorAnalyticsTest, RecordsEachBatchForItsUserAndEachEventOncePerUniqueId) {
  const auto [session, user] = signUp();
  const auto [otherSession, otherUser] = signUp("other-app");
  EXPECT_TRUE(track(session, {event("a", "id-1"), event("b", "id-2")}));
  EXPECT_TRUE(track(session, {event("a", "id-1", 1), event("c", "id-3")}));  // id-1 sent again
  EXPECT_TRUE(track(otherSession, {event("x", "id-1")}));

  const auto batches = server_.analytics().batchesOf(EmulatorServer::kDefaultAppId, user);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].sessionId, session);
  EXPECT_EQ(batches[0].commonProperties.appName, "Test App");
  EXPECT_EQ(batches[1].events.size(), 2u);

  const auto events = eventsOf(user);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].event.id, "id-1");
  EXPECT_EQ(events[0].receipts, 2);
  EXPECT_EQ(events[0].event.retryCount, 1) << "the latest copy";
  EXPECT_EQ(events[2].event.name, "c");
  EXPECT_EQ(events[2].event.customProperties, (std::map<std::string, std::string>{{"k", "v"}}));
  ASSERT_EQ(eventsOf(otherUser, "other-app").size(), 1u);
  EXPECT_THAT(eventsOf(otherUser), IsEmpty()) << "users are kept per app";

  server_.analytics().clear();
  EXPECT_THAT(eventsOf(user), IsEmpty());
}

TEST_F(EmulatorAnalyticsTest, RefusesAStaleSessionAndABatchWithAnIncompleteEvent) {
  const auto [session, user] = signUp();
  EXPECT_EQ(errorOf([&] { track("stale", {event("a", "id-1")}); }).errorCode, Code::InvalidSession);

  auto nameless = event("b", "id-2");
  nameless.__isset.name = false;
  const auto error = errorOf([&] { track(session, {event("a", "id-1"), nameless}); });
  EXPECT_EQ(error.errorCode, Code::MissingFields);
  EXPECT_EQ(error.errorMsg, "Missing required field: events[1].name");
  EXPECT_THAT(server_.analytics().batchesOf(EmulatorServer::kDefaultAppId, user), IsEmpty());
}

TEST_F(EmulatorAnalyticsTest, FaultSwitchesTimeOutOrRefuseABatch) {
  const auto [session, user] = signUp();
  // A late answer: the batch was recorded, the client gives up waiting for the reply.
  // Held until the server stops: late for the client however slowly the machine runs.
  server_.faults().arm(Fault::delay(std::chrono::minutes(10)).forFunction("trackAnalyticsEvents"));
  {
    OlvexTestClient impatient(server_.port(), /*receiveTimeoutMs=*/50);
    olvex::THSuperProperties properties;
    try {
      impatient->trackAnalyticsEvents(session, properties, {event("late", "id-1")});
      FAIL() << "the reply came in time";
    } catch (const apache::thrift::transport::TTransportException& e) {
      EXPECT_EQ(e.getType(), apache::thrift::transport::TTransportException::TIMED_OUT);
    }
  }
  ASSERT_EQ(awaitEventsOf(user, 1).size(), 1u);

  // A refusal: nothing is recorded.
  server_.faults().arm(Fault::serverError(Code::EMInvalidProperties, "refused").forFunction("trackAnalyticsEvents"));
  EXPECT_EQ(errorOf([&] { track(session, {event("refused", "id-2")}); }).errorMsg, "refused");
  EXPECT_EQ(eventsOf(user).size(), 1u);
  EXPECT_TRUE(track(session, {event("accepted", "id-3")}));
  EXPECT_EQ(eventsOf(user).size(), 2u);
}

}  // namespace
}  // namespace tellovant::emulator

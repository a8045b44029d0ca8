// The emulator's HTTP server under clients that misbehave: bodies beyond the cap however they are
// framed, bodies that together pass the memory bound, request targets and headers too long, request
// headers that arrive too slowly or never end, many slow or idle clients on the normal call's own
// address, and more connections than the cap.
#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <memory>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"
#include "tests/emulator/raw_http_client.h"

namespace tellovant::emulator {
namespace {

using namespace std::chrono_literals;
using testing::DecodedReply;
using testing::RawClient;

// Whether the server has closed `client`'s connection within `wait`.
bool closedWithin(RawClient& client, std::chrono::milliseconds wait) { return client.receiveUntilClosed(wait).has_value(); }

std::string chunked(const std::string& body) {
  std::string framed;
  for (std::size_t at = 0; at < body.size(); at += 1000) {
    const std::string chunk = body.substr(at, 1000);
    char size[16];
    std::snprintf(size, sizeof(size), "%zx\r\n", chunk.size());
    framed += size + chunk + "\r\n";
  }
  return framed + "0\r\n\r\n";
}

class HttpLimitsTest : public ::testing::Test {
 protected:
  HttpLimitsTest() : server_(options()) { server_.start(); }

  static EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.maxRequestBytes = 4096;
    options.headerTimeout = 300ms;
    options.requestTimeout = 600ms;
    options.firstByteTimeout = 200ms;
    options.keepAliveTimeout = 30s;
    return options;
  }

  EmulatorServer server_;
};

TEST_F(HttpLimitsTest, BodiesBeyondTheCapAreRefusedBeforeRoutingHoweverTheyAreFramed) {
  const std::string fits = testing::echoMessage("fits");
  const std::string tooLarge = testing::echoMessage(std::string(5000, 'a'));
  // Routes that read no body take a little of one, whatever the cap.
  const std::string unused(EmulatorServer::kMaxUnusedBodyBytes + 1, 'a');
  const auto post = [](const char* path, const std::string& headers) {
    return std::string("POST ") + path + " HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n" +
           headers + "\r\n";
  };
  const std::string chunks = "Transfer-Encoding: chunked\r\n";
  const struct {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"chunked", post("/sdk", chunks + "Connection: close\r\n") + chunked(fits), "HTTP/1.1 200"},
      {"chunked beyond the cap", post("/sdk", chunks) + chunked(tooLarge), "HTTP/1.1 413"},
      {"declared beyond the cap", post("/sdk", "Content-Length: 50000000\r\n") + tooLarge, "HTTP/1.1 413"},
      {"chunked to the upload route", post("/files/", chunks + "Tus-Resumable: 1.0.0\r\n") + chunked(unused),
       "HTTP/1.1 413"},
      {"chunked to no route", post("/nowhere", chunks) + chunked(unused), "HTTP/1.1 413"},
      {"declared to no route", post("/nowhere", "Content-Length: 65537\r\n") + unused, "HTTP/1.1 413"},
      {"compressed", post("/sdk", "Content-Encoding: gzip\r\nContent-Length: 10\r\n") + "0123456789",
       "HTTP/1.1 415"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server_.port());
    ASSERT_TRUE(client.connected());
    client.send(c.request);
    client.endSending();
    // A refused body is left unread: the server closes the connection after its reply.
    const auto reply = client.receiveUntilClosed(3s);
    ASSERT_TRUE(reply.has_value()) << "the connection stayed open";
    EXPECT_EQ(reply->substr(0, 12), c.status) << *reply;
  }
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests().all().front().function, "echo");
}

// The cap bounds each request's body: a kept-alive connection may carry any number of them.
TEST_F(HttpLimitsTest, TheCapHoldsForEachRequestOfAKeptAliveConnection) {
  RawClient client(server_.port());
  ASSERT_TRUE(client.connected());
  // Four bodies of 3 kB each, declared or chunked, 12 kB in all on one connection, against a cap of 4 kB.
  std::string replies;
  for (int i = 0; i < 4; ++i) {
    const std::string marker = "reply-" + std::to_string(i);
    const std::string echo = testing::echoMessage(std::string(3000, 'k') + marker);
    const std::string framing = i % 2 == 0 ? "Content-Length: " + std::to_string(echo.size()) + "\r\n\r\n" + echo
                                           : "Transfer-Encoding: chunked\r\n\r\n" + chunked(echo);
    ASSERT_TRUE(client.send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n" + framing));
    const auto reply = client.receiveUntil(marker, 5s);
    ASSERT_TRUE(reply.has_value()) << i;
    replies += *reply;
  }
  EXPECT_EQ(replies.find("413"), std::string::npos) << replies.substr(0, 200);
  EXPECT_EQ(server_.requests().size(), 4u);
}

// A request with neither a length nor chunks has no body: it is answered at once, and what follows
// it on the connection is the next request.
TEST(EmptyBodyTest, ARequestWithoutLengthOrChunksIsAnsweredAtOnce) {
  EmulatorServer server;
  server.start();
  const std::string echo = testing::echoMessage("next request");
  RawClient client(server.port());
  ASSERT_TRUE(client.connected());
  client.send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n\r\n"
              "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: " +
              std::to_string(echo.size()) + "\r\n\r\n" + echo);
  // Far less than the request time-out (30 s), however slow the machine.
  const auto replies = client.receiveUntil("next request", 5s);
  ASSERT_TRUE(replies.has_value()) << "no answers within 5 s";
  EXPECT_TRUE(replies->starts_with("HTTP/1.1 400")) << *replies;
  EXPECT_NE(replies->find("Malformed Thrift message: "), std::string::npos) << *replies;
  EXPECT_NE(replies->find("HTTP/1.1 200"), std::string::npos) << *replies;
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests().all().front().body, "");
}

TEST_F(HttpLimitsTest, ABodyThatArrivesTooSlowlyIsRefusedAtTheRequestDeadline) {
  RawClient slow(server_.port());
  ASSERT_TRUE(slow.connected());
  slow.send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: 100\r\n\r\n");
  // A byte every 50 ms: each read succeeds long before the read time-out, the body would take 5 s.
  std::optional<std::string> reply;
  for (int step = 0; step < 60 && !reply; ++step) {
    if (!slow.send("X")) break;
    reply = slow.receiveUntilClosed(50ms);
  }
  ASSERT_TRUE(reply.has_value()) << "the server read a slow body for 3 s";
  EXPECT_EQ(reply->substr(0, 12), "HTTP/1.1 408") << *reply;
  EXPECT_EQ(server_.requests().size(), 0u);
}

TEST_F(HttpLimitsTest, ANewConnectionMustBeginItsRequestWithinTheFirstByteWait) {
  RawClient silent(server_.port());
  ASSERT_TRUE(silent.connected());
  EXPECT_TRUE(silent.receiveUntilClosed(3s).has_value()) << "a silent connection was kept past the wait";

  // After a request, the connection is kept alive for the keep-alive time-out, which is longer.
  RawClient used(server_.port());
  const std::string echo = testing::echoMessage("kept");
  used.send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: " +
            std::to_string(echo.size()) + "\r\n\r\n" + echo);
  EXPECT_FALSE(used.receiveUntilClosed(500ms).has_value()) << "a kept-alive connection was closed";
}

TEST_F(HttpLimitsTest, HeadersMustArriveInTimeAndInBoundedBytes) {
  RawClient endless(server_.port());
  ASSERT_TRUE(endless.connected());
  endless.send("POST /sdk HTTP/1.1\r\nX-Endless: " + std::string(EmulatorServer::kMaxHeaderBytes, 'a'));
  EXPECT_TRUE(endless.receiveUntilClosed(3s).has_value()) << "a header line without end was read on";

  // A byte every 50 ms: each read succeeds long before the read time-out, the headers never end.
  RawClient slow(server_.port());
  ASSERT_TRUE(slow.connected());
  bool closed = false;
  for (int step = 0; step < 60 && !closed; ++step) {
    closed = !slow.send("X") || slow.receiveUntilClosed(50ms).has_value();
  }
  EXPECT_TRUE(closed) << "the server read slow headers for 3 s";
}

// Long request targets on every route's prefix. Past the target bound they are refused (414); within
// a bound raised beyond the header bound they reach the routes' matching, which takes time in
// proportion to the path, and get their route's answer (404, or 204 for the tus options). The
// emulator answers a normal call after them.
TEST(LongTargetTest, LongTargetsAreRefusedOrRoutedAndTheEmulatorKeepsAnswering) {
  const struct {
    const char* method;
    std::string prefix;
    std::string suffix;
    int status;
  } routes[] = {
      {"POST", "/sdk", "", 404},      {"OPTIONS", "/files/", "", 204}, {"POST", "/files/", "", 404},
      {"GET", "/files/", "", 404},    {"HEAD", "/files/", "", 404},    {"PATCH", "/files/", "", 404},
      {"GET", "/media/", ".jpg", 404}, {"GET", "/nowhere/", "", 404},
  };
  for (const std::size_t bound : {EmulatorServer::Options().maxTargetBytes, std::size_t{1024 * 1024}}) {
    EmulatorServer::Options options;
    options.maxTargetBytes = bound;
    EmulatorServer server(options);
    server.start();
    for (const std::size_t length : {10000, 30000, 60000}) {
      for (const auto& route : routes) {
        const std::string target =
            route.prefix + std::string(length - route.prefix.size() - route.suffix.size(), 'a') + route.suffix;
        SCOPED_TRACE(std::string(route.method) + " " + route.prefix + " " + std::to_string(length) + " within " +
                     std::to_string(bound));
        RawClient client(server.port());
        ASSERT_TRUE(client.connected());
        client.send(std::string(route.method) + " " + target +
                    " HTTP/1.1\r\nHost: emulator\r\nTus-Resumable: 1.0.0\r\n"
                    "Content-Type: application/offset+octet-stream\r\nUpload-Offset: 0\r\nContent-Length: 0\r\n\r\n");
        const auto reply = client.receiveUntil("\r\n\r\n", 5s);
        ASSERT_TRUE(reply.has_value()) << "no answer";
        const int status = length > bound ? 414 : route.status;
        EXPECT_TRUE(reply->starts_with("HTTP/1.1 " + std::to_string(status))) << reply->substr(0, 40);
      }
    }
    testing::OlvexTestClient call(server.port());
    std::string echoed;
    call->echo(echoed, "still answering");
    EXPECT_EQ(echoed, "still answering");
  }
}

// The bodies read whole share a memory bound: a body that has begun to arrive is read once its place
// (its declared length) fits beside the others', and until then nothing more is read from its
// connection (an "Expect: 100-continue" waits for its 100 as long). The bodies here are small ones, which
// may take the whole bound, or, with the parameter, large ones, which may take all but an eighth of it.
class BodyMemoryTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  static constexpr std::size_t kBound = 64 * 1024;

  BodyMemoryTest() : server_(options()) { server_.start(); }

  static EmulatorServer::Options options() {
    EmulatorServer::Options options;
    options.maxBodyMemory = kBound;
    options.smallBodyBytes = GetParam();
    return options;
  }

  // The headers and the body of an echo call whose body takes `bytes` and more; its reply ends with
  // `marker`. The headers ask for a 100 when `expect`.
  static std::pair<std::string, std::string> call(const std::string& marker, std::size_t bytes, bool expect = false) {
    const std::string echo = testing::echoMessage(std::string(bytes, 'm') + marker);
    return {"POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: " +
                std::to_string(echo.size()) + (expect ? "\r\nExpect: 100-continue" : "") + "\r\n\r\n",
            echo};
  }

  static bool answered(RawClient& client, const std::string& marker) {
    return client.receiveUntil(marker, 5s).value_or("").starts_with("HTTP/1.1 200");
  }

  EmulatorServer server_;
};

TEST_P(BodyMemoryTest, ABodyThatDoesNotFitIsNotReadUntilMemoryFrees) {
  // A's 40 kB are read (its 100 comes), all but the last byte sent.
  const auto [heldHeaders, heldBody] = call("held", 40000, true);
  RawClient held(server_.port());
  ASSERT_TRUE(held.send(heldHeaders));
  ASSERT_TRUE(held.receiveUntil("\r\n\r\n", 5s).value_or("").starts_with("HTTP/1.1 100"));
  ASSERT_TRUE(held.send(heldBody.substr(0, heldBody.size() - 1)));

  // B's 40 kB do not fit beside them: its body is not read, while a small call that fits is answered.
  const auto [waitingHeaders, waitingBody] = call("waited", 40000, true);
  RawClient waiting(server_.port());
  ASSERT_TRUE(waiting.send(waitingHeaders));
  const auto [smallHeaders, smallBody] = call("small", 10);
  RawClient small(server_.port());
  ASSERT_TRUE(small.send(smallHeaders + smallBody));
  ASSERT_TRUE(answered(small, "small"));
  EXPECT_FALSE(waiting.receiveUntil("\r\n\r\n", 300ms).has_value()) << "B's body was read beside A's";
  EXPECT_EQ(server_.requests().size(), 1u);

  // Once A's body has ended and been answered, B's is read.
  ASSERT_TRUE(held.send(heldBody.substr(heldBody.size() - 1)));
  ASSERT_TRUE(answered(held, "held"));
  ASSERT_TRUE(waiting.receiveUntil("\r\n\r\n", 5s).value_or("").starts_with("HTTP/1.1 100"));
  ASSERT_TRUE(waiting.send(waitingBody));
  EXPECT_TRUE(answered(waiting, "waited"));
}

// Bodies far beyond the bound in all, declared or chunked (which takes its route's cap, here all it
// may take of the bound), arriving at once, are all read in turn; a body that could never fit is
// refused at once.
TEST_P(BodyMemoryTest, BodiesBeyondTheBoundInAllAreReadInTurn) {
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 8; ++i) {
    const std::string marker = "turn-" + std::to_string(i);
    auto [headers, body] = call(marker, 40000);
    if (i % 4 == 3) {
      headers = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n"
                "Transfer-Encoding: chunked\r\n\r\n";
      body = chunked(body);
    }
    clients.push_back(std::make_unique<RawClient>(server_.port()));
    ASSERT_TRUE(clients.back()->send(headers + body)) << i;
  }
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(answered(*clients[i], "turn-" + std::to_string(i))) << i;

  const auto [headers, body] = call("too large", kBound);
  RawClient tooLarge(server_.port());
  ASSERT_TRUE(tooLarge.send(headers));
  EXPECT_TRUE(tooLarge.receiveUntilClosed(5s).value_or("").starts_with("HTTP/1.1 413"));
}

INSTANTIATE_TEST_SUITE_P(Bodies, BodyMemoryTest, ::testing::Values(std::size_t{64 * 1024}, std::size_t{8 * 1024}),
                         [](const ::testing::TestParamInfo<std::size_t>& each) {
                           return std::string(each.param > 40000 ? "Small" : "Large");
                         });

// Clients that hold the bodies' memory as the bound allows, beside normal calls. The bound here is
// 256 KiB and the API's cap 64 KiB: four bodies at the cap would fill it. The memory counted is what
// the bodies' buffers hold, as the server reads it at each change.
class BodiesBesideNormalCallsTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kBound = 256 * 1024;
  static constexpr std::size_t kCap = 64 * 1024;
  static constexpr std::size_t kSmall = 4 * 1024;

  explicit BodiesBesideNormalCallsTest(std::chrono::milliseconds requestTimeout = 30s)
      : server_(options(requestTimeout)) {
    server_.start();
  }

  static EmulatorServer::Options options(std::chrono::milliseconds requestTimeout) {
    EmulatorServer::Options options;
    options.maxBodyMemory = kBound;
    options.maxRequestBytes = kCap;
    options.smallBodyBytes = kSmall;
    options.requestTimeout = requestTimeout;
    return options;
  }

  // A POST to /sdk of `body` with `contentType`, kept alive.
  static std::string post(const std::string& body, const std::string& contentType = "application/x-thrift") {
    return "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  // An echo whose Thrift message takes exactly `bytes` and whose reply ends with `marker`.
  static std::string echoOf(std::size_t bytes, const std::string& marker) {
    const std::size_t framing = testing::echoMessage(marker).size();
    return testing::echoMessage(std::string(bytes - framing, 'b') + marker);
  }

  // Normal calls on new connections, each of which must be answered well within the request time-out
  // that frees what the abusive clients hold: a small echo, a 5-byte OPTIONS to the uploads and, when
  // `large`, an echo near the cap, a large body.
  void normalCallsAreAnswered(bool large) {
    const struct {
      const char* name;
      std::string request;
      const char* status;
      std::string marker;
    } calls[] = {
        {"small echo", post(echoOf(200, "small echo")), "HTTP/1.1 200", "small echo"},
        {"options", "OPTIONS /files/ HTTP/1.1\r\nHost: emulator\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 204",
         "\r\n\r\n"},
        {"large echo", post(echoOf(kCap - 100, "large echo")), "HTTP/1.1 200", "large echo"},
    };
    for (const auto& c : calls) {
      if (!large && c.request.size() > kSmall) continue;
      SCOPED_TRACE(c.name);
      RawClient client(server_.port());
      ASSERT_TRUE(client.send(c.request));
      EXPECT_TRUE(client.receiveUntil(c.marker, 5s).value_or("").starts_with(c.status)) << "not answered in 5 s";
    }
  }

  EmulatorServer server_;
};

// Connections that declared a body at the cap, or began a chunked one, and then send nothing hold no
// memory and hold no call up, small or large.
TEST_F(BodiesBesideNormalCallsTest, SilentBodiesTakeNothing) {
  std::vector<std::unique_ptr<RawClient>> silent;
  for (int i = 0; i < 128; ++i) {
    silent.push_back(std::make_unique<RawClient>(server_.port()));
    ASSERT_TRUE(silent.back()->send(
        "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n" +
        (i % 2 == 0 ? "Content-Length: " + std::to_string(kCap) + "\r\n\r\n"
                    : std::string("Transfer-Encoding: chunked\r\n\r\n"))));
  }
  normalCallsAreAnswered(/*large=*/true);
  // The large echo's buffer is the most that was held.
  EXPECT_LE(server_.bodyMemory().peak, kCap) << "the silent bodies took memory";
  for (const auto& client : silent) EXPECT_FALSE(closedWithin(*client, 0ms)) << "a silent connection was closed";
  EXPECT_EQ(server_.bodyMemory().held, 0u);
}

// Bodies at the cap less a byte, all sent but their last byte, in far more than the bound: the large
// ones read hold at most the bound less the share kept for small bodies, and small calls are answered
// beside them (a large one waits its turn). Once their last bytes come, every one is read in turn.
TEST_F(BodiesBesideNormalCallsTest, HeldBodiesLeaveRoomForNormalCalls) {
  std::vector<std::unique_ptr<RawClient>> held;
  std::vector<std::string> bodies;
  for (int i = 0; i < 12; ++i) {
    bodies.push_back(echoOf(kCap - 1, "held-" + std::to_string(i)));
    held.push_back(std::make_unique<RawClient>(server_.port()));
    const std::string request = post(bodies.back());
    ASSERT_TRUE(held.back()->send(request.substr(0, request.size() - 1)));
  }
  normalCallsAreAnswered(/*large=*/false);
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(held[i]->send(bodies[i].substr(bodies[i].size() - 1)));
  for (int i = 0; i < 12; ++i) {
    const std::string marker = "held-" + std::to_string(i);
    EXPECT_TRUE(held[i]->receiveUntil(marker, 10s).value_or("").starts_with("HTTP/1.1 200")) << marker;
  }
  EXPECT_LE(server_.bodyMemory().peak, kBound);
  EXPECT_EQ(server_.bodyMemory().held, 0u);
}

// A body is freed when it is done, not kept for the connection's life: kept-alive connections that
// each sent bodies near the cap hold nothing once they were answered.
TEST_F(BodiesBesideNormalCallsTest, AnsweredBodiesHoldNothingOnKeptAliveConnections) {
  std::vector<std::unique_ptr<RawClient>> kept;
  for (int i = 0; i < 8; ++i) {
    kept.push_back(std::make_unique<RawClient>(server_.port()));
    RawClient& client = *kept.back();
    const std::string marker = "kept-" + std::to_string(i);
    // The API's handler takes a Thrift body away; a body of other content stays with the request.
    ASSERT_TRUE(client.send(post(echoOf(kCap - 100, marker))));
    EXPECT_TRUE(client.receiveUntil(marker, 5s).value_or("").starts_with("HTTP/1.1 200")) << marker;
    ASSERT_TRUE(client.send(post(std::string(kCap - 100, 't'), "text/plain")));
    EXPECT_TRUE(client.receiveUntil("application/x-thrift", 5s).value_or("").starts_with("HTTP/1.1 400")) << marker;
    ASSERT_TRUE(client.send("GET /nowhere HTTP/1.1\r\nHost: emulator\r\n\r\n"));
    EXPECT_TRUE(client.receiveUntil("Not found", 5s).value_or("").starts_with("HTTP/1.1 404")) << marker;
  }
  for (const auto& client : kept) EXPECT_FALSE(closedWithin(*client, 0ms)) << "a kept-alive connection was closed";
  EXPECT_EQ(server_.bodyMemory().held, 0u);
  EXPECT_LE(server_.bodyMemory().peak, kCap) << "more than one body at a time was held";
}

// When the request time-out refuses held bodies, their buffers go with the refusal, before the bodies
// that waited take their places.
class RefusedBodiesTest : public BodiesBesideNormalCallsTest {
 protected:
  RefusedBodiesTest() : BodiesBesideNormalCallsTest(1500ms) {}
};

TEST_F(RefusedBodiesTest, RefusedBodiesFreeTheirBuffersBeforeOthersTakeTheirPlaces) {
  // Three bodies at the cap less a byte fill the large bodies' share, all but their last byte sent.
  // Five more then wait for places, their bytes sent; the time-out refuses the first three before
  // them, and three of the five take the places and read their bytes before they are refused too.
  const auto holdBody = [&](int i) {
    const std::string request = post(echoOf(kCap - 1, "refused-" + std::to_string(i)));
    auto client = std::make_unique<RawClient>(server_.port());
    EXPECT_TRUE(client->send(request.substr(0, request.size() - 1)));
    return client;
  };
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 3; ++i) clients.push_back(holdBody(i));
  const auto threeRead = std::chrono::steady_clock::now() + 10s;
  while (server_.bodyMemory().held != 3 * (kCap - 1) && std::chrono::steady_clock::now() < threeRead) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(server_.bodyMemory().held, 3 * (kCap - 1)) << "the first three bodies took no place";
  for (int i = 3; i < 8; ++i) clients.push_back(holdBody(i));
  for (int i = 0; i < 8; ++i) {
    const auto reply = clients[i]->receiveUntilClosed(10s);
    ASSERT_TRUE(reply.has_value()) << i;
    EXPECT_TRUE(reply->starts_with("HTTP/1.1 408")) << i << ": " << reply->substr(0, 40);
  }
  EXPECT_LE(server_.bodyMemory().peak, kBound);
  EXPECT_EQ(server_.bodyMemory().held, 0u);
}

}  // namespace
}  // namespace tellovant::emulator

namespace tellovant::emulator {
namespace {

// A request an idle connection begins, never ending its headers.
constexpr const char* kUnfinishedHeaders = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nX-Slow: ";


// Clients that hold connections open, slowly sending headers or nothing, cost the server no thread:
// a normal call from the same address is answered while every one of them is still open.
TEST(ManyClientsTest, SlowAndIdleClientsOnTheCallersAddressDoNotHoldItUp) {
  EmulatorServer::Options options;
  options.firstByteTimeout = 30s;
  options.headerTimeout = 30s;
  options.requestTimeout = 30s;
  EmulatorServer server(options);
  server.start();
  std::vector<std::unique_ptr<RawClient>> clients;
  for (int i = 0; i < 300; ++i) {
    clients.push_back(std::make_unique<RawClient>(server.port()));
    ASSERT_TRUE(clients.back()->connected());
    if (i % 3 == 0) clients.back()->send(kUnfinishedHeaders);
    if (i % 3 == 1) clients.back()->send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Length: 1000\r\n\r\nX");
  }
  for (auto& client : clients) client->send("X");

  // Well under the clients' deadlines, however slow the machine.
  testing::OlvexTestClient call(server.port(), /*receiveTimeoutMs=*/10000);
  std::string reply;
  call->echo(reply, "still served");
  EXPECT_EQ(reply, "still served");
  int open = 0;
  for (auto& client : clients) open += closedWithin(*client, 0ms) ? 0 : 1;
  EXPECT_EQ(open, 300);
}

// A reply a delay fault holds back takes no handler thread: with one, a call is answered while two
// replies wait, and stopping the server sends them at once.
TEST(ManyClientsTest, HeldBackRepliesTakeNoHandlerThreadAndGoOutOnStop) {
  EmulatorServer::Options options;
  options.handlerThreads = 1;
  EmulatorServer server(options);
  server.start();
  server.faults().arm(Fault::delay(std::chrono::minutes(10)).forFunction("echo").times(2));
  const std::string echo = testing::echoMessage("held back");
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 2; ++i) {
    held.push_back(std::make_unique<RawClient>(server.port()));
    held.back()->send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: " +
                      std::to_string(echo.size()) + "\r\n\r\n" + echo);
  }
  while (server.faults().armed() > 0) std::this_thread::sleep_for(1ms);

  testing::OlvexTestClient call(server.port(), /*receiveTimeoutMs=*/10000);
  std::string reply;
  call->echo(reply, "not held");
  EXPECT_EQ(reply, "not held");
  for (auto& client : held) EXPECT_FALSE(closedWithin(*client, 0ms));

  server.stop();
  for (auto& client : held) {
    const auto sent = client->receiveUntilClosed(5s);
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(sent->starts_with("HTTP/1.1 200")) << *sent;
    EXPECT_NE(sent->find("held back"), std::string::npos);
  }
}

// The connections open at once are capped: past the cap the one that has waited the longest for a
// request is closed to make room (a kept-alive one waits from its last reply on), and when every
// connection is in the middle of a request the new one is closed instead.
TEST(ConnectionCapTest, PastTheCapTheConnectionIdleTheLongestMakesRoom) {
  EmulatorServer::Options options;
  options.maxConnections = 8;
  options.firstByteTimeout = 30s;
  options.headerTimeout = 30s;
  options.keepAliveTimeout = 30s;
  EmulatorServer server(options);
  server.start();
  const std::string echo = testing::echoMessage("answered");
  const std::string call = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n"
                           "Content-Length: " + std::to_string(echo.size()) + "\r\n\r\n" + echo;
  const auto connect = [&] {
    auto client = std::make_unique<RawClient>(server.port());
    EXPECT_TRUE(client->connected());
    return client;
  };
  const auto answered = [&](RawClient& client) {
    return client.send(call) && client.receiveUntil("answered", 5s).value_or("").starts_with("HTTP/1.1 200");
  };

  // Connected in this order: A is kept alive after a request, and so idle since its reply, after B
  // connected and before C to H did.
  std::vector<std::unique_ptr<RawClient>> idle;
  idle.push_back(connect());
  idle.push_back(connect());
  ASSERT_TRUE(answered(*idle[0]));
  for (int i = 2; i < 8; ++i) idle.push_back(connect());

  // Two calls past the cap, kept alive: B, then A make room.
  auto first = connect();
  ASSERT_TRUE(answered(*first));
  auto second = connect();
  ASSERT_TRUE(answered(*second));
  EXPECT_TRUE(closedWithin(*idle[1], 5s));
  EXPECT_TRUE(closedWithin(*idle[0], 5s));
  for (int i = 2; i < 8; ++i) EXPECT_FALSE(closedWithin(*idle[i], 0ms)) << i;
  EXPECT_FALSE(closedWithin(*first, 0ms));

  // Eight connections in the middle of a request (their body awaited) take the room of the idle
  // ones; a ninth is closed at once.
  std::vector<std::unique_ptr<RawClient>> busy;
  for (int i = 0; i < 8; ++i) {
    busy.push_back(connect());
    busy.back()->send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n"
                      "Content-Length: 10\r\nExpect: 100-continue\r\n\r\n");
    ASSERT_TRUE(busy.back()->receiveUntil("\r\n\r\n", 5s).value_or("").starts_with("HTTP/1.1 100")) << i;
  }
  for (int i = 2; i < 8; ++i) EXPECT_TRUE(closedWithin(*idle[i], 5s)) << i;
  auto refused = connect();
  EXPECT_TRUE(closedWithin(*refused, 5s));
  for (auto& client : busy) EXPECT_FALSE(closedWithin(*client, 0ms));
}

// Every connection costs a file descriptor: the server may open as many as the process's hard limit.
TEST(ConnectionCapTest, StartRaisesTheSoftLimitOnOpenFilesToTheHardLimit) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  if (before.rlim_max < 128) GTEST_SKIP() << "a hard limit of " << before.rlim_max;
  rlimit lowered = before;
  lowered.rlim_cur = std::min<rlim_t>(before.rlim_max / 2, 1024);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  EmulatorServer server;
  server.start();
  rlimit after{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &after), 0);
  EXPECT_EQ(after.rlim_cur, before.rlim_max);
  setrlimit(RLIMIT_NOFILE, &before);
}

}  // namespace
}  // namespace tellovant::emulator

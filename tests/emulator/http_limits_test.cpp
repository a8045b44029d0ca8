// The emulator's HTTP server under clients that misbehave: bodies beyond the cap however they are
// framed, clients that hold bodies, replies and heads past what the server keeps in memory, slow
// readers of replies and media, request targets and headers too long, request
// headers that arrive too slowly or never end, many slow or idle clients on the normal call's own
// address, and more connections than the cap.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/src/emulator_server.h"
#include "tests/emulator/olvex_test_client.h"
#include "tests/emulator/raw_http_client.h"
#include "tests/support/started_emulator.h"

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

// Clients that hold what the emulator keeps for connections, beside normal calls. Here the memory
// budget is 256 KiB, a connection keeps 16 KiB of a body or a reply in memory, and the API's cap is
// 1 MiB. What is held is what the server counts: the memory under the budget, and the bytes of bodies
// and replies in its files.
class HoldingsTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kBudget = 256 * 1024;
  static constexpr std::size_t kShare = 16 * 1024;
  static constexpr std::size_t kCap = 1024 * 1024;

  explicit HoldingsTest(std::size_t cap = kCap) : server_(options(cap)) { server_.start(); }

  static EmulatorServer::Options options(std::size_t cap) {
    EmulatorServer::Options options;
    options.maxBufferMemory = kBudget;
    options.connectionBufferBytes = kShare;
    options.maxRequestBytes = cap;
    options.requestTimeout = 30s;
    options.firstByteTimeout = 30s;
    options.keepAliveTimeout = 30s;
    // Clients that take nothing of their replies are read from only once the test has checked what
    // the server holds for them, however long that takes on a slow machine.
    options.writeTimeout = 30s;
    return options;
  }

  // A POST to /sdk of `body` with `contentType`, kept alive.
  static std::string post(const std::string& body, const std::string& contentType = "application/x-thrift") {
    return "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }

  // The head of a POST to /sdk of a body of `length` bytes, with `headers`.
  static std::string head(std::size_t length, const std::string& headers = "") {
    return "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n" + headers +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  }

  // An echo whose Thrift message takes exactly `bytes` and whose reply ends with `marker`.
  static std::string echoOf(std::size_t bytes, const std::string& marker) {
    const std::size_t framing = testing::echoMessage(marker).size();
    return testing::echoMessage(std::string(bytes - framing, 'b') + marker);
  }

  // Normal calls on new connections, each answered well within the request time-out: a small echo, a
  // 5-byte OPTIONS to the uploads, and echoes of 100 KiB and of the cap less a little, whose bodies and
  // replies go past a connection's share.
  void normalCallsAreAnswered() {
    const struct {
      const char* name;
      std::string request;
      const char* status;
      std::string marker;
    } calls[] = {
        {"small echo", post(echoOf(200, "small echo")), "HTTP/1.1 200", "small echo"},
        {"options", "OPTIONS /files/ HTTP/1.1\r\nHost: emulator\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 204",
         "\r\n\r\n"},
        {"100 KiB echo", post(echoOf(100 * 1024, "100 KiB echo")), "HTTP/1.1 200", "100 KiB echo"},
        {"echo at the cap", post(echoOf(kCap - 100, "echo at the cap")), "HTTP/1.1 200", "echo at the cap"},
    };
    for (const auto& c : calls) {
      SCOPED_TRACE(c.name);
      RawClient client(server_.port());
      ASSERT_TRUE(client.send(c.request));
      EXPECT_TRUE(client.receiveUntil(c.marker, 5s).value_or("").starts_with(c.status)) << "not answered in 5 s";
    }
  }

  // Waits up to 10 s for `condition` on what the server holds.
  bool heldWithin(const std::function<bool(const HttpServer::Usage&)>& condition) {
    for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      if (condition(server_.usage())) return true;
      std::this_thread::sleep_for(1ms);
    }
    return condition(server_.usage());
  }

  // The id of a finished upload of `media` by a new user, served at once; empty when it could not be made.
  std::string finishedUpload(const std::string& media) {
    server_.uploads().setNotReadyAnswers(0);
    const std::string owner = test_support::signInNewUser(server_.state());
    const auto id = server_.uploads().create(media.size(), {{"app", EmulatorServer::kDefaultAppId}, {"owner", owner}});
    if (!server_.uploads().beginAppend(id, 0).write(media.data(), media.size())) return "";
    return server_.uploads().checkReadiness(id).ready ? id : "";
  }

  std::vector<std::unique_ptr<RawClient>> connect(int count, int receiveBuffer = 0) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < count; ++i) {
      clients.push_back(std::make_unique<RawClient>(server_.port(), nullptr, receiveBuffer));
      EXPECT_TRUE(clients.back()->connected());
    }
    return clients;
  }

  EmulatorServer server_;
};

// Bodies that barely began hold the bytes that arrived, whatever length they declared: one byte of a
// body at a connection's share or at the cap, or nothing after asking for a 100 Continue. They hold no
// call up, small or large.
TEST_F(HoldingsTest, BodiesThatBarelyBeganHoldOnlyTheBytesThatArrived) {
  auto holders = connect(300);
  for (int i = 0; i < 300; ++i) {
    const bool expect = i % 3 == 2;
    ASSERT_TRUE(holders[i]->send(expect ? head(kShare, "Expect: 100-continue\r\n")
                                        : head(i % 3 == 0 ? kShare : kCap) + std::string(100, 'x')));
    if (expect) {
      ASSERT_TRUE(holders[i]->receiveUntil("\r\n\r\n", 5s).value_or("").starts_with("HTTP/1.1 100")) << i;
    }
  }
  // Every body has begun; the bytes that arrived are in a buffer that grew with them: 128 bytes at first.
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.bodies == 300 && usage.memory == 200 * 128; }))
      << server_.usage().bodies << " bodies arriving, " << server_.usage().memory << " bytes held";
  normalCallsAreAnswered();
  EXPECT_LE(server_.usage().memoryPeak, kBudget);
  for (const auto& client : holders) EXPECT_FALSE(closedWithin(*client, 0ms)) << "a holder was closed";
  EXPECT_EQ(server_.usage().memory, 200u * 128);
  EXPECT_EQ(server_.usage().spooled, 0u);
  // Bodies whose clients leave end with them.
  holders.clear();
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.bodies == 0 && usage.memory == 0; }))
      << server_.usage().bodies << " bodies arriving, " << server_.usage().memory << " bytes held";
}

// Bodies held in memory past the budget go to files as their bytes arrive: nothing waits for memory,
// and every one is answered once it ends.
TEST_F(HoldingsTest, BodiesPastTheBudgetGoToFiles) {
  auto holders = connect(40);
  std::vector<std::string> bodies;
  for (int i = 0; i < 40; ++i) {
    bodies.push_back(echoOf(kShare, "held-" + std::to_string(i)));
    const std::string request = post(bodies.back());
    ASSERT_TRUE(holders[i]->send(request.substr(0, request.size() - 1)));
  }
  // Sixteen fill the budget; the others are in files.
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.memory + usage.spooled >= 40 * (kShare - 1); }))
      << server_.usage().memory << " in memory, " << server_.usage().spooled << " in files";
  EXPECT_GE(server_.usage().spooled, 24 * (kShare - 1));
  normalCallsAreAnswered();
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(holders[i]->send(bodies[i].substr(bodies[i].size() - 1)));
  for (int i = 0; i < 40; ++i) {
    const std::string marker = "held-" + std::to_string(i);
    EXPECT_TRUE(holders[i]->receiveUntil(marker, 10s).value_or("").starts_with("HTTP/1.1 200")) << marker;
  }
  EXPECT_LE(server_.usage().memoryPeak, kBudget);
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.memory == 0 && usage.spooled == 0 && usage.bodies == 0; }));
}

// Replies past a connection's share go out from files, however slowly their clients read them: the
// memory holds none of them, and each goes out whole. They are larger than what the kernel takes of a
// connection's bytes (a few MiB), so that the clients keep them waiting.
class LargeRepliesTest : public HoldingsTest {
 protected:
  static constexpr std::size_t kReply = 6 * 1024 * 1024;
  LargeRepliesTest() : HoldingsTest(2 * kReply) {}
};

TEST_F(LargeRepliesTest, RepliesPastTheShareGoOutFromFilesToSlowReaders) {
  auto readers = connect(4, 4096);
  const std::string echo = echoOf(kReply, "slowly read");
  for (auto& reader : readers) ASSERT_TRUE(reader->send(post(echo)));
  // The replies wait in files; their bodies are done with.
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.fileReplies == 4 && usage.memory == 0; }))
      << server_.usage().fileReplies << " replies being sent from files, " << server_.usage().memory
      << " bytes in memory, " << server_.usage().spooled << " in files (at most " << server_.usage().spooledPeak
      << ")";
  EXPECT_GE(server_.usage().spooled, 4 * kReply);
  normalCallsAreAnswered();

  const auto reply = readers.front()->receiveUntil("slowly read", 10s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->starts_with("HTTP/1.1 200"));
  EXPECT_NE(reply->find(std::string(kReply - 100, 'b')), std::string::npos) << "the reply did not come whole";
  readers.clear();
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.spooled == 0 && usage.fileReplies == 0; }));
}

// A media is sent from its upload's file in pieces, without a copy in memory or in another file:
// readers that do not read hold neither, nor a handler thread. A HEAD tells its length and type.
TEST_F(HoldingsTest, MediaAreSentFromTheirFiles) {
  const std::string media = "\xff\xd8\xff" + std::string(16 * 1024 * 1024, 'm');
  const std::string id = finishedUpload(media);
  ASSERT_FALSE(id.empty());
  const std::string get = "GET /media/" + id + ".jpg HTTP/1.1\r\nHost: emulator\r\n\r\n";

  auto readers = connect(8, 4096);
  for (auto& reader : readers) ASSERT_TRUE(reader->send(get));
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.fileReplies == 8; }))
      << server_.usage().fileReplies << " media replies being sent";
  EXPECT_EQ(server_.usage().spooledPeak, 0u) << "a media was copied to a file of the server's";
  EXPECT_LT(server_.usage().memoryPeak, 1024u) << "a media was copied to memory";
  normalCallsAreAnswered();

  const std::string read = readers.front()->receiveUntil("\r\n\r\n", 5s).value_or("");
  ASSERT_TRUE(read.starts_with("HTTP/1.1 200")) << read.substr(0, 100);
  const std::string headers = read.substr(0, read.find("\r\n\r\n") + 4);
  EXPECT_NE(headers.find("Content-Type: image/jpeg"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Content-Length: " + std::to_string(media.size())), std::string::npos) << headers;
  RawClient whole(server_.port());
  ASSERT_TRUE(whole.send("GET /media/" + id + ".jpg HTTP/1.1\r\nHost: emulator\r\nConnection: close\r\n\r\n"));
  const auto body = whole.receiveUntilClosed(10s);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->substr(body->find("\r\n\r\n") + 4), media);

  RawClient head(server_.port());
  ASSERT_TRUE(head.send("HEAD /media/" + id + ".jpg HTTP/1.1\r\nHost: emulator\r\nConnection: close\r\n\r\n"));
  const auto headReply = head.receiveUntilClosed(5s);
  ASSERT_TRUE(headReply.has_value());
  EXPECT_TRUE(headReply->starts_with("HTTP/1.1 200")) << *headReply;
  EXPECT_NE(headReply->find("Content-Length: " + std::to_string(media.size())), std::string::npos) << *headReply;
  EXPECT_TRUE(headReply->ends_with("\r\n\r\n")) << "a HEAD reply carried a body";
}

// Clients that leave while a media is being sent to them, at any point of it, lose their connection,
// not the server: the file's bytes go out with sendfile, which raises SIGPIPE on a connection the
// client has closed.
TEST_F(HoldingsTest, ClientsThatLeaveAMediaHalfSentDoNotStopTheServer) {
  const std::string id = finishedUpload("\xff\xd8\xff" + std::string(4 * 1024 * 1024, 'm'));
  ASSERT_FALSE(id.empty());
  const std::string get = "GET /media/" + id + ".jpg HTTP/1.1\r\nHost: emulator\r\n\r\n";

  for (int i = 0; i < 40; ++i) {
    RawClient leaving(server_.port(), nullptr, 4096);
    ASSERT_TRUE(leaving.send(get));
    ASSERT_TRUE(leaving.receiveUntil("\r\n\r\n", 5s).value_or("").starts_with("HTTP/1.1 200"));
  }
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.fileReplies == 0; }))
      << server_.usage().fileReplies << " media replies still being sent";
  normalCallsAreAnswered();
}

// Bodies and replies are given back when they are done, not kept for the connection's life: kept-alive
// connections that each sent bodies past their share, and got replies past it, hold nothing once
// answered.
TEST_F(HoldingsTest, AnsweredRequestsHoldNothingOnKeptAliveConnections) {
  auto kept = connect(8);
  for (int i = 0; i < 8; ++i) {
    RawClient& client = *kept[i];
    const std::string marker = "kept-" + std::to_string(i);
    ASSERT_TRUE(client.send(post(std::string(kCap - 100, 't'), "text/plain")));
    EXPECT_TRUE(client.receiveUntil("application/x-thrift", 5s).value_or("").starts_with("HTTP/1.1 400")) << marker;
    ASSERT_TRUE(client.send(post(echoOf(100 * 1024, marker))));
    EXPECT_TRUE(client.receiveUntil(marker, 5s).value_or("").starts_with("HTTP/1.1 200")) << marker;
    ASSERT_TRUE(client.send("GET /nowhere HTTP/1.1\r\nHost: emulator\r\n\r\n"));
    EXPECT_TRUE(client.receiveUntil("Not found", 5s).value_or("").starts_with("HTTP/1.1 404")) << marker;
  }
  for (const auto& client : kept) EXPECT_FALSE(closedWithin(*client, 0ms)) << "a kept-alive connection was closed";
  EXPECT_GE(server_.usage().spooledPeak, kCap - 100);
  EXPECT_EQ(server_.usage().memory, 0u);
  EXPECT_EQ(server_.usage().spooled, 0u);
}

// A head's first 8 KiB are its connection's own; past them, heads share the budget with bodies and
// replies, and one that does not fit is refused (431). A normal call is answered beside them.
TEST_F(HoldingsTest, HeadsPastTheirAllowanceShareTheBudget) {
  const std::string longHead = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nX-Long: " + std::string(40 * 1024, 'h');
  // Alone, a long head fits: it is read on, never refused.
  RawClient first(server_.port());
  ASSERT_TRUE(first.send(longHead));
  ASSERT_TRUE(heldWithin([](const auto& usage) { return usage.memory > 32 * 1024; })) << "the head is not charged";
  EXPECT_FALSE(first.receiveUntilClosed(300ms).has_value()) << "a long head alone was refused";
  const std::size_t alone = server_.usage().memory;

  // Sixteen more cannot all fit beside it: those that do not are refused, the others read on.
  auto heads = connect(16);
  for (auto& client : heads) ASSERT_TRUE(client->send(longHead));
  int refused = 0;
  for (auto& client : heads) {
    const auto reply = client->receiveUntilClosed(300ms);
    if (reply) {
      EXPECT_TRUE(reply->starts_with("HTTP/1.1 431")) << reply->substr(0, 40);
      ++refused;
    }
  }
  EXPECT_GT(refused, 0) << "17 heads of 40 KiB fit in a budget of 256 KiB";
  EXPECT_FALSE(closedWithin(first, 0ms));
  EXPECT_LE(server_.usage().memoryPeak, kBudget);
  normalCallsAreAnswered();
  // What the others held goes with them.
  heads.clear();
  ASSERT_TRUE(heldWithin([alone](const auto& usage) { return usage.memory == alone; })) << server_.usage().memory;
}

// When a body or a reply cannot go to a file (the folder is gone, or the disk full), the body is
// refused with the reason (507), and the reply goes out from memory rather than being lost.
TEST(SpoolFailureTest, ABodyThatCannotBeStoredIsRefusedAndAReplyIsKeptInMemory) {
  HttpServer::Options options;
  options.connectionBufferBytes = 1024;
  options.spoolFolder = "/nonexistent-folder-of-the-emulator";
  HttpServer server(options);
  server.addRoute("POST", HttpServer::exactPath("/echo"), 1024 * 1024,
                  [](HttpRequest& request) { return HttpReply::text(200, request.body.take()); });
  server.addRoute("GET", HttpServer::exactPath("/large"), 0,
                  [](HttpRequest&) { return HttpReply::text(200, std::string(100 * 1024, 'r') + "end"); });
  const int port = server.listen("127.0.0.1", 0);

  RawClient refused(port);
  ASSERT_TRUE(refused.send("POST /echo HTTP/1.1\r\nHost: emulator\r\nContent-Length: 4096\r\n\r\n" +
                           std::string(4096, 'q')));
  const auto reply = refused.receiveUntil("directory", 5s);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->starts_with("HTTP/1.1 507")) << *reply;
  EXPECT_NE(reply->find("The request body could not be stored: cannot make its file: No such file or directory"),
            std::string::npos)
      << *reply;

  RawClient large(port);
  ASSERT_TRUE(large.send("GET /large HTTP/1.1\r\nHost: emulator\r\n\r\n"));
  EXPECT_TRUE(large.receiveUntil("end", 5s).value_or("").starts_with("HTTP/1.1 200"));
  EXPECT_EQ(server.usage().spooledPeak, 0u);
  EXPECT_GE(server.usage().memoryPeak, 100u * 1024);
  server.stop();
}

// A body whose file stops taking its bytes part way (here past the process's file size limit, as on a
// full disk) is refused with the reason, whichever thread wrote them; the server goes on serving.
TEST(SpoolFailureTest, ABodyWhoseFileStopsTakingBytesIsRefused) {
  HttpServer::Options options;
  options.connectionBufferBytes = 1024;
  HttpServer server(options);
  server.addRoute("POST", HttpServer::exactPath("/echo"), 1024 * 1024,
                  [](HttpRequest& request) { return HttpReply::text(200, request.body.take()); });
  const int port = server.listen("127.0.0.1", 0);

  // Files of this process take 64 KiB at most while the guard lives; a write past that fails (EFBIG)
  // instead of raising SIGXFSZ.
  struct FileSizeLimit {
    rlimit before{};
    void (*signalBefore)(int) = ::signal(SIGXFSZ, SIG_IGN);
    FileSizeLimit() {
      ::getrlimit(RLIMIT_FSIZE, &before);
      rlimit limited = before;
      limited.rlim_cur = 64 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
      ::setrlimit(RLIMIT_FSIZE, &before);
      ::signal(SIGXFSZ, signalBefore);
    }
  };
  {
    const FileSizeLimit limit;
    RawClient refused(port);
    ASSERT_TRUE(refused.send("POST /echo HTTP/1.1\r\nHost: emulator\r\nContent-Length: 262144\r\n\r\n" +
                             std::string(256 * 1024, 'q')));
    const auto reply = refused.receiveUntil("large", 5s);
    ASSERT_TRUE(reply.has_value());
    EXPECT_TRUE(reply->starts_with("HTTP/1.1 507")) << reply->substr(0, 200);
    EXPECT_NE(reply->find("The request body could not be stored: cannot write its file: File too large"),
              std::string::npos)
        << reply->substr(0, 200);
  }
  RawClient answered(port);
  ASSERT_TRUE(answered.send("POST /echo HTTP/1.1\r\nHost: emulator\r\nContent-Length: 102400\r\n\r\n" +
                            std::string(100 * 1024 - 3, 'a') + "end"));
  EXPECT_TRUE(answered.receiveUntil("end", 5s).value_or("").starts_with("HTTP/1.1 200"));
  EXPECT_EQ(server.usage().spooled, 0u);
  server.stop();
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

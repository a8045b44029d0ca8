// The emulator's HTTP server on its own, with routes of the test's.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/src/http_server.h"
#include "tests/emulator/raw_http_client.h"

namespace tellovant::emulator {
namespace {

using namespace std::chrono_literals;
using testing::RawClient;

// A route whose reply cannot be written (a header value longer than the HTTP library takes) throws on
// the event loop, which goes on serving; the connection goes with the exception. It leaves the
// server's lists with it: they count the connections open against the cap, and stopping the server
// goes through them.
TEST(HttpServerTest, AConnectionThatThrowsOnTheLoopLeavesTheServer) {
  HttpServer::Options options;
  options.maxConnections = 2;
  HttpServer server(options);
  server.addRoute("GET", HttpServer::exactPath("/throws"), 0, [](HttpRequest&) {
    HttpReply reply;
    reply.setHeader("X-Too-Long", std::string(70000, 'x'));
    return reply;
  });
  server.addRoute("GET", HttpServer::exactPath("/answers"), 0, [](HttpRequest&) { return HttpReply::text(200, "fine"); });
  const int port = server.listen("127.0.0.1", 0);

  for (int i = 0; i < 3; ++i) {
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    client.send("GET /throws HTTP/1.1\r\nHost: emulator\r\n\r\n");
    EXPECT_EQ(client.receiveUntilClosed(5s), "") << i;
  }
  // As many connections as the cap, both in the middle of a request: neither is closed to make room.
  RawClient first(port);
  RawClient second(port);
  for (RawClient* client : {&first, &second}) client->send("GET /answers HTTP/1.1\r\nHost: emulator\r\n");
  for (RawClient* client : {&first, &second}) {
    client->send("\r\n");
    EXPECT_TRUE(client->receiveUntil("fine", 5s).value_or("").starts_with("HTTP/1.1 200"));
  }
  server.stop();
}

// Bodies past a connection's share are read a few at a time, in turns; a body whose client sends
// nothing just now holds no turn.
class BodyTurnsTest : public ::testing::Test {
 protected:
  static constexpr std::size_t kShare = 16 * 1024;

  explicit BodyTurnsTest(std::size_t readers = 1) : server_(options(readers)) {
    server_.addRoute("POST", HttpServer::exactPath("/digest"), 8 * 1024 * 1024,
                     [](HttpRequest& request) { return HttpReply::text(200, digest(request.body.take())); });
    port_ = server_.listen("127.0.0.1", 0);
  }

  static HttpServer::Options options(std::size_t readers) {
    HttpServer::Options options;
    options.connectionBufferBytes = kShare;
    options.bodyReaders = readers;
    options.requestTimeout = 60s;
    return options;
  }

  // What the route answers for `body`.
  static std::string digest(const std::string& body) {
    return std::to_string(body.size()) + ":" + std::to_string(std::hash<std::string>()(body));
  }
  // A body of `bytes` that differs with `seed`.
  static std::string bodyOf(std::size_t bytes, int seed) {
    std::string body(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) body[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
    return body;
  }
  static std::string head(std::size_t length) {
    return "POST /digest HTTP/1.1\r\nHost: emulator\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
  }
  // Whether `client`, having sent `body`, got the route's answer to it within 10 s.
  static bool answered(RawClient& client, const std::string& body) {
    return client.receiveUntil(digest(body), 10s).value_or("").starts_with("HTTP/1.1 200");
  }

  // Waits up to 10 s for `condition` on what the server holds.
  bool heldWithin(const std::function<bool(const HttpServer::Usage&)>& condition) {
    for (const auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      if (condition(server_.usage())) return true;
      std::this_thread::sleep_for(1ms);
    }
    return condition(server_.usage());
  }

  HttpServer server_;
  int port_ = 0;
};

class TwoBodyReadersTest : public BodyTurnsTest {
 protected:
  TwoBodyReadersTest() : BodyTurnsTest(2) {}
};

// Twelve clients send whole bodies at once, as fast as they can: no more than two are read at a time,
// and each arrives whole.
TEST_F(TwoBodyReadersTest, BodiesArrivingAtOnceAreReadTwoAtATimeAndWhole) {
  constexpr int kClients = 12;
  std::vector<std::string> bodies;
  for (int i = 0; i < kClients; ++i) bodies.push_back(bodyOf(1024 * 1024 + i, i));
  std::vector<int> answers(kClients, 0);
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&, i] {
      RawClient client(port_);
      answers[i] = client.send(head(bodies[i].size()) + bodies[i]) && answered(client, bodies[i]);
    });
  }
  for (auto& client : clients) client.join();
  for (int i = 0; i < kClients; ++i) EXPECT_TRUE(answers[i]) << "body " << i;
  const auto usage = server_.usage();
  EXPECT_LE(usage.bodyReadersPeak, 2u);
  EXPECT_GE(usage.bodyReadersPeak, 1u);
  EXPECT_TRUE(heldWithin([](const auto& held) {
    return held.bodyReaders == 0 && held.waitingReaders == 0 && held.bodies == 0;
  }));
}

// Bodies whose clients stop part way past their share hold no turn: another body is read whole
// meanwhile, with one turn for all, and theirs are read once they send the rest.
TEST_F(BodyTurnsTest, BodiesWhoseClientsPauseHoldNoTurn) {
  constexpr std::size_t kSent = 100 * 1024;
  std::vector<std::string> bodies;
  std::vector<std::unique_ptr<RawClient>> paused;
  for (int i = 0; i < 3; ++i) {
    bodies.push_back(bodyOf(1024 * 1024, i));
    paused.push_back(std::make_unique<RawClient>(port_));
    ASSERT_TRUE(paused.back()->send(head(bodies[i].size()) + bodies[i].substr(0, kSent)));
  }
  ASSERT_TRUE(heldWithin([&](const auto& usage) {
    return usage.bodies == 3 && usage.spooled == 3 * kSent && usage.bodyReaders == 0 && usage.waitingReaders == 0;
  })) << server_.usage().spooled << " bytes in files, " << server_.usage().bodyReaders << " reading, "
      << server_.usage().waitingReaders << " waiting";

  const std::string other = bodyOf(512 * 1024, 7);
  RawClient client(port_);
  ASSERT_TRUE(client.send(head(other.size()) + other));
  EXPECT_TRUE(answered(client, other));

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(paused[i]->send(bodies[i].substr(kSent)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(answered(*paused[i], bodies[i])) << "body " << i;
  EXPECT_EQ(server_.usage().bodyReadersPeak, 1u);
}

// The server stops while bodies are read and others wait for their turn: each connection closes.
TEST_F(BodyTurnsTest, StoppingWhileBodiesWaitForTheirTurnClosesThem) {
  const std::string body = bodyOf(4 * 1024 * 1024, 1);
  std::vector<std::thread> clients;
  for (int i = 0; i < 8; ++i) {
    clients.emplace_back([&] {
      RawClient client(port_);
      if (client.send(head(body.size()) + body)) client.receiveUntilClosed(10s);
    });
  }
  EXPECT_TRUE(heldWithin([](const auto& usage) { return usage.waitingReaders > 0; }));
  server_.stop();
  for (auto& client : clients) client.join();
  const auto usage = server_.usage();
  EXPECT_EQ(usage.connections, 0u);
  EXPECT_EQ(usage.bodyReaders + usage.waitingReaders + usage.bodies, 0u);
}

// A body that keeps coming, alone, leaves the loop to the other connections between its turns: a call
// made while it arrives is answered before it ends. Its route takes each piece slowly, as a slow disk
// would, so that its client always has more bytes waiting.
TEST(BodyTurnsAloneTest, ABodyThatKeepsComingLeavesTheLoopToOtherCalls) {
  class SlowSink final : public BodySink {
   public:
    explicit SlowSink(std::atomic<std::size_t>& taken) : taken_(taken) {}
    bool write(std::string_view bytes) override {
      std::this_thread::sleep_for(300us);
      taken_ += bytes.size();
      return true;
    }
    HttpReply finish(bool complete) override { return HttpReply::text(complete ? 200 : 400, "taken"); }

   private:
    std::atomic<std::size_t>& taken_;
  };
  constexpr std::size_t kBody = 8 * 1024 * 1024;
  HttpServer::Options options;
  options.connectionBufferBytes = 16 * 1024;
  HttpServer server(options);
  std::atomic<std::size_t> taken{0};
  server.addStreamingRoute("POST", HttpServer::exactPath("/slow"),
                           [&](const HttpRequest&) -> HttpServer::Answer { return std::make_unique<SlowSink>(taken); });
  server.addRoute("GET", HttpServer::exactPath("/answers"), 0, [](HttpRequest&) { return HttpReply::text(200, "fine"); });
  const int port = server.listen("127.0.0.1", 0);

  std::thread sender([&] {
    RawClient client(port);
    client.send("POST /slow HTTP/1.1\r\nHost: emulator\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n" +
                std::string(kBody, 'b'));
    client.receiveUntil("taken", 60s);
  });
  for (const auto until = std::chrono::steady_clock::now() + 10s;
       taken < 64 * 1024 && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(1ms);
  }
  RawClient call(port);
  call.send("GET /answers HTTP/1.1\r\nHost: emulator\r\n\r\n");
  EXPECT_TRUE(call.receiveUntil("fine", 30s).value_or("").starts_with("HTTP/1.1 200"));
  EXPECT_LT(taken.load(), kBody) << "the call was answered only once the whole body had arrived";
  sender.join();
  server.stop();
}

}  // namespace
}  // namespace tellovant::emulator

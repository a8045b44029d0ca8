// The emulator's HTTP server under clients that misbehave: bodies beyond the cap however they are
// framed, request headers that arrive too slowly or never end, and more such clients than threads.
#include <poll.h>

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
    options.workerThreads = 2;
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
      {"until the connection ends, beyond the cap", post("/sdk", "") + tooLarge, "HTTP/1.1 413"},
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

TEST_F(HttpLimitsTest, SlowClientsOnEveryWorkerDoNotTakeTheServerOffline) {
  std::atomic<int> trickling{0};
  std::atomic<int> cutOff{0};
  std::vector<std::thread> clients;
  for (std::size_t i = 0; i < options().workerThreads; ++i) {
    clients.emplace_back([&] {
      RawClient slow(server_.port());
      slow.send("POST /sdk HTTP/1.1\r\n");
      ++trickling;
      for (int step = 0; step < 60; ++step) {
        if (!slow.send("X") || slow.receiveUntilClosed(50ms).has_value()) {
          ++cutOff;
          return;
        }
      }
    });
  }
  while (trickling < static_cast<int>(clients.size())) std::this_thread::yield();

  testing::OlvexTestClient client(server_.port(), /*receiveTimeoutMs=*/3000);
  std::string reply;
  client->echo(reply, "still served");
  EXPECT_EQ(reply, "still served");
  for (auto& thread : clients) thread.join();
  EXPECT_EQ(cutOff, static_cast<int>(clients.size()));
}

}  // namespace
}  // namespace tellovant::emulator

namespace tellovant::emulator {
namespace {

// Connections from one client address beyond its share wait for one of its connections to end, and
// those beyond the queue are closed at once; other addresses are served meanwhile.
TEST(ConnectionsPerAddressTest, OneAddressHoldsAtMostItsShareAndWaitsForItsOwnConnections) {
  EmulatorServer::Options options;
  options.workerThreads = 4;
  options.connectionsPerAddress = 2;
  options.queuedConnectionsPerAddress = 1;
  options.keepAliveTimeout = 30s;
  EmulatorServer server(options);
  server.start();
  const std::string echo = testing::echoMessage("served");
  const std::string request = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n"
                              "Content-Length: " + std::to_string(echo.size()) + "\r\n\r\n" + echo;
  // Whether the echo's reply arrives on `client` within `waits` times 30 ms.
  const auto answered = [](RawClient& client, int waits = 100) {
    std::string reply;
    char buffer[4096];
    for (; waits > 0 && reply.find("served") == std::string::npos; --waits) {
      pollfd descriptor{client.socket(), POLLIN, 0};
      if (::poll(&descriptor, 1, 30) <= 0) continue;
      const ssize_t n = ::recv(client.socket(), buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
    return reply.starts_with("HTTP/1.1 200") && reply.find("served") != std::string::npos;
  };

  // Two connections of 127.0.0.2 answered and kept alive: its share.
  auto first = std::make_unique<RawClient>(server.port(), "127.0.0.2");
  RawClient second(server.port(), "127.0.0.2");
  for (RawClient* held : {first.get(), &second}) {
    ASSERT_TRUE(held->connected());
    held->send(request);
    ASSERT_TRUE(answered(*held));
  }
  // Two more: one waits, the other is closed at once.
  RawClient third(server.port(), "127.0.0.2");
  RawClient fourth(server.port(), "127.0.0.2");
  third.send(request);
  fourth.send(request);
  // However long the server takes to refuse one on a busy machine, the other is still open then.
  pollfd closed[] = {{third.socket(), POLLIN, 0}, {fourth.socket(), POLLIN, 0}};
  ASSERT_EQ(::poll(closed, 2, 10000), 1) << "one of them waits, the other is refused";
  RawClient& waiting = closed[0].revents != 0 ? fourth : third;

  testing::OlvexTestClient other(server.port(), /*receiveTimeoutMs=*/2000);
  std::string reply;
  other->echo(reply, "another address");
  EXPECT_EQ(reply, "another address");
  EXPECT_FALSE(answered(waiting, 10)) << "served beyond the address's share";

  first.reset();
  EXPECT_TRUE(answered(waiting)) << "not served once a connection of its address ended";
}

}  // namespace
}  // namespace tellovant::emulator

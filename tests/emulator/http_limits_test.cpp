// The emulator's HTTP server under clients that misbehave: bodies beyond the cap however they are
// framed, request headers that arrive too slowly or never end, and more such clients than threads.
#include <atomic>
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
    options.workerThreads = 2;
    return options;
  }

  EmulatorServer server_;
};

TEST_F(HttpLimitsTest, BodiesBeyondTheCapAreRefusedHoweverTheyAreFramed) {
  const std::string fits = testing::echoMessage("fits");
  const std::string tooLarge = testing::echoMessage(std::string(5000, 'a'));
  const std::string head = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n";
  const struct {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"chunked", head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunked(fits), "HTTP/1.1 200"},
      {"chunked beyond the cap", head + "Transfer-Encoding: chunked\r\n\r\n" + chunked(tooLarge), "HTTP/1.1 413"},
      {"until the connection ends, beyond the cap", head + "\r\n" + tooLarge, "HTTP/1.1 413"},
      {"declared beyond the cap", head + "Content-Length: 50000000\r\n\r\n" + tooLarge, "HTTP/1.1 413"},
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

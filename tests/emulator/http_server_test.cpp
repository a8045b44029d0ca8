// The emulator's HTTP server on its own, with routes of the test's.
#include <chrono>
#include <string>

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

}  // namespace
}  // namespace tellovant::emulator

/*
 * Runs the HTTP transport against real servers on the loopback address. A test builds a transport,
 * connects it, and sends one request through roundTrip, then compares the reply, the exception or
 * what the server recorded. TestServer answers whole replies and can hold them back, while
 * TricklingServer controls the timing of single bytes. Servers are declared before the transports
 * and pools that use them, so the clients go first and their connections are closed before a
 * server stops.
 */
#include "sdk/internal/core/network/http_transport.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thrift/transport/TTransportException.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/support/network_io_failure.h"

namespace http_transport_test {

using tellovant::sdk::internal::core::exception::IOException;
using tellovant::sdk::internal::core::exception::NullPointerException;
using tellovant::sdk::internal::core::exception::SocketTimeoutException;
using tellovant::sdk::internal::core::network::HttpConnectionPool;
using tellovant::sdk::internal::core::network::HttpTransport;
using tellovant::test_support::ioFailureMessage;

// A loopback HTTP server that answers POST /sdk as the test says and records what it received.
class TestServer {
 public:
  // One request as the server saw it. Two requests with the same remotePort came over the same
  // client connection.
  struct Seen {
    std::string body, contentType, accept, userAgent;
    bool hasExpect = false;
    int remotePort = 0;
  };

  TestServer() {
    // Runs on the server's own threads, so the record is guarded by lock_. It is written before
    // any waiting, so a request whose reply is held back is recorded too.
    server_.Post("/sdk", [this](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard guard(lock_);
        seen_.push_back({request.body, request.get_header_value("Content-Type"), request.get_header_value("Accept"),
                         request.get_header_value("User-Agent"), request.has_header("Expect"),
                         request.remote_port});
      }
      if (holdReplies_) {
        std::unique_lock guard(lock_);
        // Waits on release_ and not on the bare notification, so a wake-up without cause, or a
        // release that came before the wait, is handled correctly.
        released_.wait(guard, [this] { return release_; });
      }
      response.status = status_;
      response.set_content(reply_, "application/x-thrift");
    });
    // An idle connection stays open while a test runs, however slow the machine: a test compares the
    // connections of its requests. Stopping waits for the connections the test's clients still hold.
    server_.set_keep_alive_timeout(60);
    // Binding happens before the thread starts, so port_ is fixed before host() can be called. The
    // system picks a free port, which lets test programs run side by side.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // Held replies must be released before the server stops: a handler still waiting would keep its
  // thread busy and the join below would not return.
  ~TestServer() {
    {
      std::lock_guard guard(lock_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port_) + "/sdk"; }
  // Returns a copy taken under the lock, so a test can inspect it while the server keeps running.
  std::vector<Seen> seen() {
    std::lock_guard guard(lock_);
    return seen_;
  }

  // The handler reads these three settings without the lock, so a test changes them only while no
  // request is under way.
  std::string reply_ = "reply";
  int status_ = 200;
  bool holdReplies_ = false;  // answers wait until the server stops

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  // Guards release_ and seen_.
  std::mutex lock_;
  std::condition_variable released_;
  bool release_ = false;
  std::vector<Seen> seen_;
};

// A loopback server speaking raw HTTP for one exchange: it reads the request, then sends the status
// line one byte every `gap`, then the rest of the reply at once.
class TricklingServer {
 public:
  explicit TricklingServer(std::chrono::milliseconds gap) {
    // The socket listens before the constructor returns, so a client can connect even if the
    // thread has not reached accept() yet. The port is left at 0 for the system to choose and read
    // back with getsockname().
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback listener";
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, gap] {
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) return;
      std::string request;
      char chunk[1024];
      // The request ends with its one-byte body after the blank line.
      while (request.find("\r\n\r\n") == std::string::npos || request.size() < request.find("\r\n\r\n") + 5) {
        // A request may arrive in several pieces, so reading goes on until the blank line (4
        // bytes) and one body byte are there. A closed or failed connection ends the loop early.
        const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
        if (got <= 0) break;
        request.append(chunk, size_t(got));
      }
      for (const char c : std::string("HTTP/1.1 200 OK\r\n")) {
        ::send(connection, &c, 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(gap);
      }
      const std::string rest = "Content-Type: application/x-thrift\r\nContent-Length: 5\r\n\r\nreply";
      ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
      ::close(connection);
    });
  }
  // Shutting the listener down wakes a thread still waiting in accept() when no client ever came;
  // without it the join could wait forever. The descriptor is closed only after the join, because
  // the thread uses it until then.
  ~TricklingServer() {
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_) + "/sdk"; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// write() only fills the buffer; flush() performs the exchange, after which the same buffer holds
// the reply. Network failures therefore come out of this function and not out of connect().
std::string roundTrip(HttpTransport& transport, const std::string& request) {
  transport.write(reinterpret_cast<const uint8_t*>(request.data()), uint32_t(request.size()));
  transport.flush();
  return transport.getBufferAsString();
}

TEST(HttpTransportTest, PostsTheBufferedBytesWithTheThriftHeadersAndReadsTheReply) {
  TestServer server;
  auto transport = HttpTransport::Builder(server.host()).build();
  EXPECT_EQ(transport->getUrl(), "http://" + server.host());
  transport->connect();
  // The length is given because the text starts with a zero byte, at which a plain C string would
  // end: 3 control bytes + 8 characters = 11.
  const std::string request("\x00\x01\x02 request", 11);
  EXPECT_EQ(roundTrip(*transport, request), "reply");

  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, request);
  EXPECT_EQ(seen[0].contentType, "application/x-thrift");
  EXPECT_EQ(seen[0].accept, "application/x-thrift");
  EXPECT_EQ(seen[0].userAgent, "TellovantSDK/HttpTransport");
  EXPECT_FALSE(seen[0].hasExpect);
}

TEST(HttpTransportTest, SendsTheGivenUserAgentWithoutLineBreaks) {
  TestServer server;
  auto transport = HttpTransport::Builder(server.host()).setUserAgent("Agent/1\r\nX-Evil: 1").build();
  transport->connect();
  roundTrip(*transport, "x");
  // Only the line break is removed, so the rest stays part of the one User-Agent value and cannot
  // become a header of its own.
  EXPECT_EQ(server.seen().at(0).userAgent, "Agent/1X-Evil: 1");
}

TEST(HttpTransportTest, AnErrorStatusIsAnIOExceptionNamingTheAddress) {
  TestServer server;
  server.status_ = 503;
  auto transport = HttpTransport::Builder(server.host()).build();
  transport->connect();
  EXPECT_EQ(ioFailureMessage([&] { roundTrip(*transport, "x"); }),
            "Server returned HTTP response code: 503 for URL: http://" + server.host());
}

TEST(HttpTransportTest, AReplyThatStopsComingIsAReadTimeOut) {
  TestServer server;
  server.holdReplies_ = true;
  auto transport = HttpTransport::Builder(server.host()).setReadTimeout(150).setConnectionTimeout(5000).build();
  transport->connect();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(roundTrip(*transport, "x"), SocketTimeoutException);
  // A connection time-out raises the same exception type, so the type alone does not tell which
  // limit ended the wait. Ending within 3 s rules out the 5000 ms one and leaves the 150 ms read
  // time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(HttpTransportTest, HeaderBytesArrivingSlowlyKeepTheReadTimeOutAway) {
  // Every byte comes well within the time-out, though the status line as a whole (17 bytes) takes 1.7
  // times as long. A wait between two bytes may run 900 ms late, as on a loaded machine under a
  // sanitizer, before the time-out is reached.
  constexpr int32_t readTimeoutMillis = 1000;
  TricklingServer server(std::chrono::milliseconds(readTimeoutMillis / 10));
  auto transport =
      HttpTransport::Builder(server.host()).setReadTimeout(readTimeoutMillis).setConnectionTimeout(5000).build();
  transport->connect();
  EXPECT_EQ(roundTrip(*transport, "x"), "reply");
}

TEST(HttpTransportTest, AFailureToKeepTheReplyEndsTheTransferAsAnIOException) {
  TestServer server;
  // The reply has to be larger than the buffer's present size, or it would fit and nothing would
  // fail.
  server.reply_.assign(64 * 1024, 'r');
  auto transport = HttpTransport::Builder(server.host()).build();
  transport->connect();
  transport->setMaxBufferSize(transport->getBufferSize());  // the reply cannot grow the buffer
  try {
    roundTrip(*transport, "x");
    FAIL() << "expected IOException";
  } catch (const IOException& error) {
    // Only the start is compared; what follows the colon is the reason.
    EXPECT_EQ(error.message()->rfind("The reply from http://" + server.host() + " could not be kept: ", 0), 0u)
        << *error.message();
    try {
      // An exception_ptr does not show its type, so rethrowing it is the way to check it.
      std::rethrow_exception(error.cause());
    } catch (const apache::thrift::transport::TTransportException&) {
      // the buffer's own error, kept as the cause
    } catch (...) {
      ADD_FAILURE() << "the cause is not the buffer's error";
    }
  }
  // The transfer ended cleanly: the transport serves the next exchange.
  transport->setMaxBufferSize(std::numeric_limits<uint32_t>::max());
  // Bytes of the failed exchange may still be in the buffer and must not become part of the next
  // request. The size limit is lifted first so that the next reply can be kept.
  transport->resetBuffer();
  server.reply_ = "again";
  EXPECT_EQ(roundTrip(*transport, "y"), "again");
}

TEST(HttpTransportTest, ARefusedConnectionIsAnIOExceptionNotATimeOut) {
  // Nothing listens on port 1 of the loopback address.
  auto transport = HttpTransport::Builder("127.0.0.1:1/sdk").setConnectionTimeout(5000).setReadTimeout(5000).build();
  // Must succeed although nothing listens there: the refusal shows up only when the request is
  // sent.
  transport->connect();
  ioFailureMessage([&] { roundTrip(*transport, "x"); });
}

TEST(HttpTransportTest, RepliesAreCapped) {
  TestServer server;
  // One byte over the cap of 16 * 1024 * 1024 = 16777216 bytes that the message names.
  server.reply_.assign(size_t(HttpTransport::MAX_REPLY_BYTES) + 1, 'x');
  auto transport = HttpTransport::Builder(server.host()).build();
  transport->connect();
  try {
    roundTrip(*transport, "x");
    FAIL() << "expected IOException";
  } catch (const IOException& error) {
    EXPECT_NE(error.message()->find("larger than 16777216 bytes"), std::string::npos) << *error.message();
  }
}

TEST(HttpTransportTest, TransportsOfOnePoolReuseTheKeptAliveConnection) {
  TestServer server;
  auto pool = std::make_shared<HttpConnectionPool>();
  for (int i = 0; i < 3; ++i) {
    // Each transport is destroyed at the end of its round and hands its connection back to the
    // pool, where the next one finds it. That is why one idle connection remains after the loop.
    auto transport = HttpTransport::Builder(server.host()).setConnectionPool(pool).build();
    transport->connect();
    EXPECT_EQ(roundTrip(*transport, "call " + std::to_string(i)), "reply");
  }
  EXPECT_EQ(pool->idleCount(), 1u);
  const auto seen = server.seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].remotePort, seen[0].remotePort);
  EXPECT_EQ(seen[2].remotePort, seen[0].remotePort);
}

TEST(HttpTransportTest, APooledConnectionTakesTheSettingsOfEachTransport) {
  TestServer first;
  TestServer second;
  auto pool = std::make_shared<HttpConnectionPool>();
  // Holds the servers by reference, as they cannot be copied. The order matters: the same settings
  // twice, then a new user agent, then another server, then back to the first server and agent, so
  // a setting left over from the previous user of the connection would show.
  const struct {
    TestServer& server;
    std::string userAgent;
  } cases[] = {{first, "Agent/1"}, {first, "Agent/1"}, {first, "Agent/2"}, {second, "Agent/2"}, {first, "Agent/1"}};
  for (const auto& each : cases) {
    auto transport = HttpTransport::Builder(each.server.host()).setUserAgent(each.userAgent).setConnectionPool(pool).build();
    transport->connect();
    EXPECT_EQ(roundTrip(*transport, each.userAgent + " to " + each.server.host()), "reply");
    // From the second round on the pool holds one idle connection when the transport is built. A
    // count of 0 shows that it was taken; a newly opened connection would leave it there, giving
    // 1.
    EXPECT_EQ(pool->idleCount(), 0u);  // one connection, taken by this transport
  }
  std::vector<std::string> seenByFirst;
  for (const auto& seen : first.seen()) seenByFirst.push_back(seen.userAgent + " " + seen.body);
  const std::string to = " to " + first.host();
  // Four of the five requests go to the first server. Each body repeats the agent and address it
  // was meant for, so a mismatch with the received header is visible in the entry itself.
  EXPECT_EQ(seenByFirst, (std::vector<std::string>{"Agent/1 Agent/1" + to, "Agent/1 Agent/1" + to,
                                                   "Agent/2 Agent/2" + to, "Agent/1 Agent/1" + to}));
  ASSERT_EQ(second.seen().size(), 1u);
  EXPECT_EQ(second.seen()[0].userAgent, "Agent/2");
  EXPECT_EQ(second.seen()[0].contentType, "application/x-thrift");
}

TEST(HttpTransportTest, NeedsAHostAndAConnection) {
  // An absent and an empty host are refused alike, already by the Builder's constructor, and the
  // message is only the name of the argument.
  for (const auto& host : {std::optional<std::string>(), std::optional<std::string>("")}) {
    try {
      HttpTransport::Builder builder(host);
      FAIL() << "expected NullPointerException";
    } catch (const NullPointerException& error) {
      EXPECT_EQ(error.message(), "host");
    }
  }
  auto transport = HttpTransport::Builder("127.0.0.1:1/sdk").setIsSecure(true).build();
  EXPECT_EQ(transport->getUrl(), "https://127.0.0.1:1/sdk");
  EXPECT_FALSE(transport->isOpen());
  // connect() was not called, so the exchange must fail with an IOException.
  EXPECT_THROW(roundTrip(*transport, "x"), IOException);
}

}  // namespace http_transport_test

// What a request may make the emulator's HTTP server hold or do, beside a normal call: a chunk-size
// line and a trailer section have bounds of their own on every route (an upload's append, which has no
// body limit, too), and a trailer's bytes past the head allowance share the memory budget; a chunk
// line that never ends does not keep the event loop from the other connections; a head has at most
// 100 fields, and the copies of its fields count in the budget until its request ends; stop drops the
// handler work not yet begun and closes every connection. Each check uses the server's own counts, an
// answer within 5 s or stop's own time, and every wait has a deadline.
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/src/emulator_server.h"
#include "emulator/src/http_server.h"
#include "tests/emulator/olvex_test_client.h"
#include "tests/emulator/raw_http_client.h"
#include "tests/support/started_emulator.h"

namespace tellovant::emulator {
namespace {

using namespace std::chrono_literals;
using testing::RawClient;
using Clock = std::chrono::steady_clock;

// Whether `condition` holds within `limit`, polled every millisecond.
bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
  for (const auto until = Clock::now() + limit; Clock::now() < until;) {
    if (condition()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return condition();
}

// An echo's Thrift message of exactly `bytes` whose reply ends with `marker`.
std::string echoOf(std::size_t bytes, const std::string& marker) {
  const std::size_t framing = testing::echoMessage(marker).size();
  return testing::echoMessage(std::string(bytes - framing, 'b') + marker);
}

std::string chunk(const std::string& bytes, const std::string& extension = "") {
  char size[16];
  std::snprintf(size, sizeof(size), "%zx", bytes.size());
  return size + extension + "\r\n" + bytes + "\r\n";
}

// Trailer fields of `bytes` in all (a multiple of 1 KiB), their section left open.
std::string trailerLines(std::size_t bytes) {
  std::string lines;
  for (std::size_t i = 0; lines.size() < bytes; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "X-Trailer-%04zu: ", i);
    lines += name + std::string(1024 - std::string(name).size() - 2, 't') + "\r\n";
  }
  return lines;
}

// Whether `client` is answered `status` within 5 s, then closed within 5 s; `why` says what came.
bool refusedAndClosed(RawClient& client, const std::string& status, std::string& why) {
  const auto head = client.receiveUntil("\r\n\r\n", 5s);
  if (!head) {
    why = "no answer within 5 s";
    return false;
  }
  if (!head->starts_with("HTTP/1.1 " + status)) {
    why = "answered " + head->substr(0, head->find('\r'));
    return false;
  }
  if (!client.receiveUntilClosed(5s)) {
    why = "answered " + status + " and left open";
    return false;
  }
  return true;
}

// A normal call on a new connection: an echo answered within 5 s.
bool echoAnswered(int port, const std::string& marker) {
  const std::string echo = testing::echoMessage(marker);
  RawClient client(port);
  const auto began = Clock::now();
  if (!client.send("POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: " +
                   std::to_string(echo.size()) + "\r\n\r\n" + echo)) {
    return false;
  }
  const bool answered = client.receiveUntil(marker, 5s).value_or("").starts_with("HTTP/1.1 200");
  return answered && Clock::now() - began < 5s;
}

// An emulator whose requests may take 30 s (the default), for bodies framed in chunks, to "/sdk" and to
// an upload's append.
class FramingTest : public ::testing::Test {
 protected:
  explicit FramingTest(std::size_t budget = EmulatorServer::Options().maxBufferMemory) : server_(options(budget)) {
    server_.start();
  }

  static EmulatorServer::Options options(std::size_t budget) {
    EmulatorServer::Options options;
    options.maxBufferMemory = budget;
    options.firstByteTimeout = 30s;
    options.keepAliveTimeout = 30s;
    return options;
  }

  static std::string sdkHead() {
    return "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\n"
           "Transfer-Encoding: chunked\r\n\r\n";
  }

  // The head of a chunked append at offset 0 to a new unfinished upload of 1 MiB by a signed-in user.
  std::string appendHead() {
    const std::string owner = test_support::signInNewUser(server_.state());
    const auto id = server_.uploads().create(1024 * 1024, {{"app", EmulatorServer::kDefaultAppId}, {"owner", owner}});
    return "PATCH /files/" + id +
           " HTTP/1.1\r\nHost: emulator\r\nTus-Resumable: 1.0.0\r\n"
           "Content-Type: application/offset+octet-stream\r\nUpload-Offset: 0\r\nTransfer-Encoding: chunked\r\n\r\n";
  }

  EmulatorServer server_;
};

// A chunk line (size and extensions) may take 4 KiB, a trailer section the head's limit (64 KiB): past
// them the request is refused (400) and the connection closed, however the route bounds its body.
// Framing within them is served.
TEST_F(FramingTest, ChunkLinesAndTrailersAreBoundedOnEveryRoute) {
  const std::string echo = testing::echoMessage("framed");
  const std::string data(16, 'd');
  const std::string longLine = "10;" + std::string(8 * 1024, 'e');
  const std::string shortExtension = ";" + std::string(1024, 'e');
  const std::string fewTrailers = "X-One: 1\r\nX-Two: 2\r\nX-Three: 3\r\n\r\n";
  const struct {
    const char* name;
    bool append;
    std::string body;
    const char* status;
    const char* marker;
  } cases[] = {
      {"a chunk line of 8 KiB to /sdk", false, longLine, "400", nullptr},
      {"a trailer of 70 KiB to /sdk", false, chunk(echo) + "0\r\n" + trailerLines(70 * 1024), "400", nullptr},
      {"a chunk line of 8 KiB to an append", true, chunk(data) + longLine, "400", nullptr},
      {"a trailer of 70 KiB to an append", true, chunk(data) + "0\r\n" + trailerLines(70 * 1024), "400", nullptr},
      {"a 1 KiB extension and three trailers to /sdk", false,
       chunk(echo, shortExtension) + "0" + shortExtension + "\r\n" + fewTrailers, "200", "framed"},
      {"a 1 KiB extension and three trailers to an append", true,
       chunk(data, shortExtension) + "0" + shortExtension + "\r\n" + fewTrailers, "204", "Upload-Offset: 16\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server_.port());
    ASSERT_TRUE(client.send((c.append ? appendHead() : sdkHead()) + c.body));
    if (c.marker == nullptr) {
      std::string why;
      EXPECT_TRUE(refusedAndClosed(client, c.status, why)) << why;
    } else {
      const std::string reply = client.receiveUntil(c.marker, 5s).value_or("no answer within 5 s");
      EXPECT_TRUE(reply.starts_with(std::string("HTTP/1.1 ") + c.status)) << reply.substr(0, 200);
    }
    EXPECT_TRUE(echoAnswered(server_.port(), "beside")) << "a normal call was not answered within 5 s";
  }
}

// A trailer's bytes past the head allowance share the memory budget (256 KiB here) while they arrive,
// as a head's do: alone, a trailer of 40 KiB is charged and read on; of sixteen more, those that do not
// fit beside it are refused (431).
class TrailerBudgetTest : public FramingTest {
 protected:
  static constexpr std::size_t kBudget = 256 * 1024;
  TrailerBudgetTest() : FramingTest(kBudget) {}
};

TEST_F(TrailerBudgetTest, TrailersPastTheAllowanceShareTheBudget) {
  const std::string request = sdkHead() + chunk(testing::echoMessage("trailed")) + "0\r\n" + trailerLines(40 * 1024);
  RawClient first(server_.port());
  ASSERT_TRUE(first.send(request));
  ASSERT_TRUE(within(5s, [&] { return server_.usage().memory >= 28 * 1024; }))
      << "a pending trailer of 40 KiB is charged " << server_.usage().memory << " bytes";
  EXPECT_FALSE(first.receiveUntilClosed(300ms).has_value()) << "a trailer of 40 KiB alone was refused";

  std::vector<std::unique_ptr<RawClient>> others;
  for (int i = 0; i < 16; ++i) {
    others.push_back(std::make_unique<RawClient>(server_.port()));
    ASSERT_TRUE(others.back()->send(request));
  }
  int refused = 0;
  for (auto& client : others) {
    if (const auto reply = client->receiveUntilClosed(300ms)) {
      EXPECT_TRUE(reply->starts_with("HTTP/1.1 431")) << reply->substr(0, 40);
      ++refused;
    }
  }
  EXPECT_GT(refused, 0) << "17 trailers of 40 KiB fit in a budget of 256 KiB";
  EXPECT_LE(server_.usage().memoryPeak, kBudget);
  EXPECT_TRUE(echoAnswered(server_.port(), "beside")) << "a normal call was not answered within 5 s";
}

// What a client on another thread sends of a request: `opening`, then a chunk line that never ends,
// as fast as the server takes it, for at most 10 s or until the server closes the connection; and
// what it answered meanwhile.
class EndlessLine {
 public:
  EndlessLine(int port, std::string opening) : client_(port), opening_(std::move(opening)) {
    thread_ = std::thread([this] { run(); });
  }
  ~EndlessLine() { finish(); }

  // The bytes of the endless line sent so far, and whether the client is done.
  std::size_t lineSent() const { return lineSent_; }
  bool done() const { return done_; }

  // Stops sending and reading; then what the server sent, and whether it closed the connection.
  void finish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::string& received() const { return received_; }
  bool closed() const { return closed_; }

 private:
  void run() {
    // The opening and the line's start, then the rest of the line, 64 KiB at a time.
    const std::string rest(64 * 1024, 'e');
    std::string pending = opening_ + "10;";
    std::size_t at = 0;
    bool sending = true;
    bool opened = false;
    for (const auto until = Clock::now() + 10s; !stop_ && Clock::now() < until;) {
      pollfd polled{client_.socket(), static_cast<short>(POLLIN | (sending ? POLLOUT : 0)), 0};
      if (::poll(&polled, 1, 20) <= 0) continue;
      if ((polled.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        char buffer[4096];
        const ssize_t n = ::recv(client_.socket(), buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
          received_.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          closed_ = true;
          break;
        }
      }
      if (!sending || (polled.revents & POLLOUT) == 0) continue;
      const ssize_t n = ::send(client_.socket(), pending.data() + at, pending.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n < 0) {
        // The server is gone: what it sent before is still to be read.
        if (errno != EAGAIN && errno != EWOULDBLOCK) sending = false;
        continue;
      }
      at += static_cast<std::size_t>(n);
      if (opened) lineSent_ += static_cast<std::size_t>(n);
      if (at == pending.size()) {
        opened = true;
        pending = rest;
        at = 0;
      }
    }
    done_ = true;
  }

  RawClient client_;
  const std::string opening_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<std::size_t> lineSent_{0};
  std::string received_;
  bool closed_ = false;
};

// An append that sends 128 KiB of data, past its connection's share, then a chunk line that never
// ends, as fast as the server takes it: a normal call is answered beside it within 5 s, and the
// append is refused (400) and closed.
TEST_F(FramingTest, AnAppendWhoseChunkLineNeverEndsHoldsNoOtherCall) {
  std::string data;
  for (int i = 0; i < 8; ++i) data += chunk(std::string(16 * 1024, 'd'));
  EndlessLine append(server_.port(), appendHead() + data);
  ASSERT_TRUE(within(10s, [&] { return append.lineSent() >= 256 * 1024 || append.done(); }))
      << "the append's line was not sent";

  EXPECT_TRUE(echoAnswered(server_.port(), "beside")) << "a normal call was not answered within 5 s";
  EXPECT_TRUE(within(5s, [&] { return append.done(); })) << "the append was still being read after 5 s";
  append.finish();
  EXPECT_TRUE(append.received().starts_with("HTTP/1.1 400")) << append.received().substr(0, 100);
  EXPECT_TRUE(append.closed()) << "the append's connection was left open";
}

// The head of a POST to /sdk of a body of `length` bytes with `fields` fields in all: Host, Content-Type,
// Content-Length, and fields of their own names whose value is `value`.
std::string headOfFields(std::size_t fields, const std::string& value, std::size_t length) {
  std::string head = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: " +
                     std::to_string(length) + "\r\n";
  for (std::size_t i = 3; i < fields; ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "X-Field-%05zu: ", i);
    head += name + value + "\r\n";
  }
  return head + "\r\n";
}

class HeaderFieldsTest : public FramingTest {};

// A head may have 100 fields: one of more is refused (431) and its connection closed, as soon as they
// arrive, whether or not its body follows.
TEST_F(HeaderFieldsTest, AHeadOfMoreThanAHundredFieldsIsRefused) {
  const std::string echo = echoOf(100, "fields");
  std::string tiny = "POST /sdk HTTP/1.1\r\nHost: emulator\r\nContent-Type: application/x-thrift\r\nContent-Length: 100\r\n";
  for (int i = 0; i < 12000; ++i) tiny += "a:b\r\n";
  const struct {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"100 fields", headOfFields(100, "v", echo.size()) + echo, "200"},
      {"101 fields", headOfFields(101, "v", echo.size()) + echo, "431"},
      {"12,003 fields a:b and one byte of the body", tiny + "\r\n" + echo.substr(0, 1), "431"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(server_.port());
    ASSERT_TRUE(client.send(c.request));
    if (std::string(c.status) == "200") {
      const std::string reply = client.receiveUntil("fields", 5s).value_or("no answer within 5 s");
      EXPECT_TRUE(reply.starts_with("HTTP/1.1 200")) << reply.substr(0, 100);
    } else {
      std::string why;
      EXPECT_TRUE(refusedAndClosed(client, c.status, why)) << why;
    }
    EXPECT_TRUE(echoAnswered(server_.port(), "beside")) << "a normal call was not answered within 5 s";
  }
}

// The copies of a head's fields count in the memory budget, past the head allowance, until the request
// ends: a head of 90 fields of 600 bytes whose body has barely begun holds over 40 KiB, and nothing once
// its client leaves or its request is answered.
TEST_F(HeaderFieldsTest, TheCopiesOfAHeadsFieldsCountUntilItsRequestEnds) {
  const std::string echo = echoOf(100, "counted");
  const std::string head = headOfFields(93, std::string(600, 'v'), echo.size());
  for (const bool leaves : {true, false}) {
    SCOPED_TRACE(leaves ? "the client leaves" : "the request is answered");
    auto client = std::make_unique<RawClient>(server_.port());
    ASSERT_TRUE(client->send(head + echo.substr(0, 1)));
    EXPECT_TRUE(within(5s, [&] { return server_.usage().bodies == 1 && server_.usage().memory >= 40 * 1024; }))
        << server_.usage().bodies << " bodies arriving, " << server_.usage().memory
        << " bytes held for a head of 55 KB";
    EXPECT_TRUE(echoAnswered(server_.port(), "beside")) << "a normal call was not answered within 5 s";
    if (leaves) {
      client.reset();
    } else {
      ASSERT_TRUE(client->send(echo.substr(1)));
      EXPECT_TRUE(client->receiveUntil("counted", 5s).value_or("").starts_with("HTTP/1.1 200"));
    }
    EXPECT_TRUE(within(5s, [&] { return server_.usage().bodies == 0 && server_.usage().memory == 0; }))
        << server_.usage().memory << " bytes held after the request";
  }
}

// A server with one handler thread whose route "/gate" counts its runs and waits (10 s at most) for
// the test to open the gate; "/digest" takes bodies of up to 8 MiB whole.
class StopTest : public ::testing::Test {
 protected:
  StopTest() : server_(options()) {
    server_.addRoute("POST", HttpServer::exactPath("/gate"), 1024, [this](HttpRequest&) {
      ++runs_;
      std::unique_lock lock(mutex_);
      opened_.wait_for(lock, 10s, [this] { return open_; });
      return HttpReply::text(200, "passed");
    });
    server_.addRoute("POST", HttpServer::exactPath("/digest"), 8 * 1024 * 1024, [](HttpRequest& request) {
      return HttpReply::text(200, std::to_string(request.body.take().size()));
    });
    port_ = server_.listen("127.0.0.1", 0);
  }
  ~StopTest() override {
    openGate();
    server_.stop();
  }

  static HttpServer::Options options() {
    HttpServer::Options options;
    options.handlerThreads = 1;
    options.connectionBufferBytes = 16 * 1024;
    options.requestTimeout = 60s;
    options.firstByteTimeout = 30s;
    return options;
  }

  void openGate() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }

  // Sends `count` whole requests to the gate on connections of their own, the first once the handler
  // thread is free; returns once the first holds the thread and the server has read all of them.
  std::vector<std::unique_ptr<RawClient>> queueAtTheGate(int count) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < count; ++i) {
      clients.push_back(std::make_unique<RawClient>(port_));
      EXPECT_TRUE(clients.back()->send("POST /gate HTTP/1.1\r\nHost: emulator\r\nContent-Length: 5\r\n\r\nhello"));
      if (i == 0) {
        EXPECT_TRUE(within(5s, [this] { return runs_ == 1; })) << "the first request was not handled";
      }
    }
    EXPECT_TRUE(within(5s, [&] { return server_.usage().bodyBytes >= 5u * count; })) << "the requests were not read";
    return clients;
  }

  // Stops the server on another thread while the gate holds the handler thread: stop closes the
  // connections (all but the gate's own, whose handler runs), the gate opens, and stop returns within
  // 5 s of it. Then the gate's handler ran once: the work queued behind it was dropped.
  void stopPromptly() {
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
      server_.stop();
      stopped = true;
    });
    EXPECT_TRUE(within(5s, [this] { return server_.usage().connections <= 1; }))
        << server_.usage().connections << " connections open 5 s after stop began";
    openGate();
    EXPECT_TRUE(within(5s, [&] { return stopped.load(); })) << "stop took more than 5 s after the handler ended";
    stopper.join();
    EXPECT_EQ(runs_, 1) << "stop ran the handler work queued behind the running one";
    const auto usage = server_.usage();
    EXPECT_EQ(usage.connections, 0u);
    EXPECT_EQ(usage.bodies + usage.bodyReaders + usage.waitingReaders, 0u);
  }

  std::atomic<int> runs_{0};
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  HttpServer server_;
  int port_ = 0;
};

TEST_F(StopTest, StopDropsHandlerWorkNotBegun) {
  const auto queued = queueAtTheGate(21);
  stopPromptly();
}

// The same while eight clients send bodies of 4 MiB past their share, some of them waiting for a turn.
TEST_F(StopTest, StopDropsHandlerWorkNotBegunWhileBodiesArrive) {
  const auto queued = queueAtTheGate(11);
  const std::string request = "POST /digest HTTP/1.1\r\nHost: emulator\r\nContent-Length: 4194304\r\n\r\n" +
                              std::string(4 * 1024 * 1024, 'b');
  std::vector<std::thread> senders;
  for (int i = 0; i < 8; ++i) {
    senders.emplace_back([&] {
      RawClient client(port_);
      // Sends give up after 10 s, however long the server leaves the connection open.
      const timeval wait{10, 0};
      ::setsockopt(client.socket(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof(wait));
      if (client.send(request)) client.receiveUntilClosed(10s);
    });
  }
  EXPECT_TRUE(within(10s, [this] { return server_.usage().waitingReaders > 0; })) << "no body waited for a turn";
  stopPromptly();
  for (auto& sender : senders) sender.join();
}

}  // namespace
}  // namespace tellovant::emulator

#include "emulator/src/emulator_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "emulator/src/upload_routes.h"

namespace tellovant::emulator {

namespace {

using Clock = std::chrono::steady_clock;

// The longest a connection's thread waits without checking whether the server stops.
constexpr std::chrono::milliseconds kStopCheckInterval{100};
// How long one read or write of a connection may wait for the peer.
constexpr std::chrono::milliseconds kTransferTimeout{5000};

// How long a connection waits for a request's headers, and for the next request.
struct ConnectionLimits {
  std::chrono::milliseconds headerTimeout;
  std::chrono::milliseconds keepAliveTimeout;
};

// One accepted connection as the HTTP library reads and writes it, with the limits the library
// lacks: a request's line and headers must arrive within a deadline and within
// EmulatorServer::kMaxHeaderBytes. Used by the one worker thread that serves the connection.
class Connection final : public httplib::Stream {
 public:
  Connection(socket_t socket, const std::atomic<socket_t>& listener, const ConnectionLimits& limits)
      : socket_(socket), listener_(listener), limits_(limits) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Waits for the next request to begin, up to the keep-alive time-out; false when none does, the
  // connection cannot carry another request or the server stops. Starts the header deadline.
  bool awaitRequest() {
    if (!reusable()) return false;
    if (buffered() == 0 && !waitFor(POLLIN, Clock::now() + limits_.keepAliveTimeout)) return false;
    readingHeaders_ = true;
    headerBytes_ = 0;
    headerDeadline_ = Clock::now() + limits_.headerTimeout;
    return true;
  }
  // The request's headers are read: its body and the reply follow without the header limits.
  void headersRead() { readingHeaders_ = false; }
  // The connection closes after the reply being written (its request body was left unread).
  void closeAfterReply() { closing_ = true; }
  bool reusable() const { return !failed_ && !closing_; }

  bool is_readable() const override { return buffered() > 0 || waitFor(POLLIN, readDeadline()); }
  bool is_writable() const override { return waitFor(POLLOUT, Clock::now() + kTransferTimeout); }

  ssize_t read(char* data, size_t size) override {
    if (failed_) return -1;
    if (buffered() == 0) {
      if (!waitFor(POLLIN, readDeadline())) return fail();
      const ssize_t received = recv(socket_, buffer_, sizeof(buffer_), 0);
      if (received < 0) return fail();
      if (received == 0) return 0;
      begin_ = 0;
      end_ = static_cast<std::size_t>(received);
    }
    const std::size_t count = std::min(size, buffered());
    if (readingHeaders_ && (headerBytes_ += count) > EmulatorServer::kMaxHeaderBytes) return fail();
    std::memcpy(data, buffer_ + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  ssize_t write(const char* data, size_t size) override {
    if (!is_writable()) return -1;
    return send(socket_, data, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(getsockname, ip, port); }
  socket_t socket() const override { return socket_; }

 private:
  std::size_t buffered() const { return end_ - begin_; }

  ssize_t fail() {
    failed_ = true;
    return -1;
  }

  Clock::time_point readDeadline() const {
    const auto deadline = Clock::now() + kTransferTimeout;
    return readingHeaders_ ? std::min(deadline, headerDeadline_) : deadline;
  }

  // Waits until the socket is ready for `events` or `deadline` passes. A wait to read ends early
  // when the server stops; a reply still goes out.
  bool waitFor(short events, Clock::time_point deadline) const {
    while (events != POLLIN || listener_ != INVALID_SOCKET) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd descriptor{socket_, events, 0};
      const int ready = poll(&descriptor, 1, static_cast<int>(std::min(left, kStopCheckInterval).count()));
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
    return false;
  }

  void addressOf(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (query(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof(host), service, sizeof(service),
                    NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
      ip = host;
      port = std::atoi(service);
    }
  }

  const socket_t socket_;
  const std::atomic<socket_t>& listener_;
  const ConnectionLimits limits_;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool readingHeaders_ = false;
  std::size_t headerBytes_ = 0;
  Clock::time_point headerDeadline_;
  bool failed_ = false;
  bool closing_ = false;
};

// The connection the calling worker thread serves, while it serves one.
thread_local Connection* tServed = nullptr;

// The library's server with connections of our own: it hands each accepted socket to
// process_and_close_socket, which serves its requests through a Connection.
class HttpServer final : public httplib::Server {
 public:
  explicit HttpServer(const EmulatorServer::Options& options)
      : limits_{options.headerTimeout, options.keepAliveTimeout} {}

  // Makes the connection of the request being handled close after its reply.
  static void closeAfterReply() {
    if (tServed != nullptr) tServed->closeAfterReply();
  }

 private:
  bool process_and_close_socket(socket_t socket) override {
    {
      Connection connection(socket, svr_sock_, limits_);
      tServed = &connection;
      for (std::size_t left = keep_alive_max_count_; left > 0 && connection.awaitRequest(); --left) {
        bool closed = false;
        const bool answered =
            process_request(connection, left == 1, closed, [&](httplib::Request&) { connection.headersRead(); });
        if (!answered || closed) break;
      }
      tServed = nullptr;
    }
    shutdown(socket, SHUT_RDWR);
    close(socket);
    return true;
  }

  const ConnectionLimits limits_;
};

// Reads the request body into `body`, up to `limit` bytes however it is framed (a length, chunks or
// the end of the connection). Returns the status that refuses it: 413 beyond the limit, 400 when it
// cannot be read.
std::optional<int> readBody(const httplib::Request& request, const httplib::ContentReader& content, std::size_t limit,
                            std::string& body) {
  if (request.has_header("Content-Length") && request.get_header_value<uint64_t>("Content-Length") > limit) return 413;
  bool tooLarge = false;
  const bool complete = content([&](const char* data, size_t size) {
    tooLarge = size > limit - body.size();
    if (!tooLarge) body.append(data, size);
    return !tooLarge;
  });
  if (tooLarge) return 413;
  if (!complete) return 400;
  return std::nullopt;
}

}  // namespace

EmulatorServer::EmulatorServer() : EmulatorServer(Options()) {}

EmulatorServer::EmulatorServer(Options options)
    : options_(std::move(options)),
      state_(options_.clock, options_.sessionLifetime),
      stores_(state_),
      requests_(options_.requestLogCapacity, options_.requestLogBytes),
      endpoint_(state_, stores_, faults_, requests_),
      uploads_(state_) {
  AppConfig app;
  app.appId = options_.appId;
  state_.addApp(std::move(app));
}

EmulatorServer::~EmulatorServer() { stop(); }

void EmulatorServer::start() {
  if (started_) throw std::logic_error("the emulator can be started once");
  started_ = true;
  http_ = std::make_unique<HttpServer>(options_);
  http_->set_payload_max_length(options_.maxRequestBytes);
  http_->set_keep_alive_timeout(options_.keepAliveTimeout.count());
  http_->set_keep_alive_max_count(1000);
  // Replies go out as header and body writes; without this, Nagle's algorithm holds the body back.
  http_->set_tcp_nodelay(true);
  const std::size_t workers = std::max<std::size_t>(options_.workerThreads, 1);
  http_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // Address reuse only: the library's default also sets port reuse, which would let a second
  // emulator share a port that is already taken.
  socket_t listening = INVALID_SOCKET;
  http_->set_socket_options([&listening](socket_t socket) {
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    listening = socket;
  });
  http_->Post("/sdk", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& content) {
    std::vector<std::pair<std::string, std::string>> headers(request.headers.begin(), request.headers.end());
    std::string body;
    // The endpoint refuses other content before its body is read.
    if (!SdkEndpoint::isThriftContentType(request.get_header_value("Content-Type"))) {
      HttpServer::closeAfterReply();
    } else if (const auto refusal = readBody(request, content, options_.maxRequestBytes, body)) {
      HttpServer::closeAfterReply();
      response.status = *refusal;
      response.set_content(*refusal == 413 ? "Request body too large" : "Unreadable request body", "text/plain");
      return;
    }
    SdkReply reply = endpoint_.handle(std::move(headers), std::move(body));
    if (reply.delay.count() > 0) holdBack(reply.delay);
    response.status = reply.status;
    response.set_content(std::move(reply.body), reply.contentType.c_str());
  });
  registerUploadRoutes(*http_, uploads_, &HttpServer::closeAfterReply);

  port_ = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                             : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    port_ = 0;
    throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
  }
  // The library listens with a backlog of 5; listening again sets the one asked for.
  if (listen(listening, options_.listenBacklog) != 0) {
    throw std::runtime_error("cannot set the listen backlog: " + std::string(std::strerror(errno)));
  }
  state_.setBaseUrl(baseUrl());
  uploads_.setBaseUrl(baseUrl());
  auto finished = std::make_shared<std::atomic<bool>>(false);
  listener_ = std::thread([this, finished] {
    http_->listen_after_bind();
    *finished = true;
  });
  // stop() only reaches a server that already listens.
  while (!http_->is_running() && !*finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void EmulatorServer::stop() {
  if (!listener_.joinable()) return;
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = true;
  }
  stopSignal_.notify_all();
  http_->stop();
  listener_.join();
}

bool EmulatorServer::isRunning() const { return http_ && http_->is_running(); }

std::string EmulatorServer::baseUrl() const {
  const bool ipv6 = options_.host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

void EmulatorServer::holdBack(std::chrono::milliseconds delay) {
  std::unique_lock lock(stopMutex_);
  stopSignal_.wait_for(lock, delay, [this] { return stopping_; });
}

}  // namespace tellovant::emulator

#include "emulator/src/emulator_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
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

// How long a connection waits for its requests and their parts.
struct ConnectionLimits {
  std::chrono::milliseconds firstByteTimeout;
  std::chrono::milliseconds keepAliveTimeout;
  std::chrono::milliseconds headerTimeout;
  std::chrono::milliseconds requestTimeout;
};

// Why a connection stopped reading a request whose headers had arrived.
enum class Refusal { kNone, kBodyTooLarge, kTooSlow };

// One accepted connection as the HTTP library reads and writes it, with the limits the library
// lacks: a new connection's first request must begin within a short wait, a request's line and
// headers must arrive within a deadline and within EmulatorServer::kMaxHeaderBytes, the whole
// request within another deadline, and a body within the budget set for it. Used by the one worker
// thread that serves the connection.
class Connection final : public httplib::Stream {
 public:
  Connection(socket_t socket, const std::atomic<socket_t>& listener, const ConnectionLimits& limits)
      : socket_(socket), listener_(listener), limits_(limits) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Waits for the next request to begin, up to the first-byte wait on a new connection and the
  // keep-alive time-out after a request; false when none does, the connection cannot carry another
  // request or the server stops. Starts the request's deadlines.
  bool awaitRequest() {
    if (!reusable()) return false;
    const auto wait = requests_ == 0 ? limits_.firstByteTimeout : limits_.keepAliveTimeout;
    if (buffered() == 0 && !waitFor(POLLIN, Clock::now() + wait)) return false;
    ++requests_;
    const auto start = Clock::now();
    readingHeaders_ = true;
    headerBytes_ = 0;
    headerDeadline_ = start + limits_.headerTimeout;
    requestDeadline_ = start + limits_.requestTimeout;
    bodyBytes_ = 0;
    bodyBudget_ = std::numeric_limits<std::size_t>::max();
    refusal_ = Refusal::kNone;
    return true;
  }
  // The request's headers are read: its body follows, within the body budget.
  void headersRead() { readingHeaders_ = false; }
  // The body of the request may take at most `bytes` as sent, its framing included.
  void limitBody(std::size_t bytes) { bodyBudget_ = bytes; }
  // Why reading the request stopped early, if it did.
  Refusal refusal() const { return refusal_; }
  // The connection closes after the reply being written (its request body was left unread).
  void closeAfterReply() { closing_ = true; }
  bool reusable() const { return !failed_ && !closing_; }

  bool is_readable() const override { return buffered() > 0 || awaitBytes(); }
  bool is_writable() const override { return waitFor(POLLOUT, Clock::now() + kTransferTimeout); }

  ssize_t read(char* data, size_t size) override {
    if (failed_) return -1;
    if (buffered() == 0) {
      if (!awaitBytes()) return fail();
      const ssize_t received = recv(socket_, buffer_, sizeof(buffer_), 0);
      if (received < 0) return fail();
      if (received == 0) return 0;
      begin_ = 0;
      end_ = static_cast<std::size_t>(received);
    }
    const std::size_t count = std::min(size, buffered());
    if (readingHeaders_ && (headerBytes_ += count) > EmulatorServer::kMaxHeaderBytes) return fail();
    if (!readingHeaders_ && count > bodyBudget_ - bodyBytes_) {
      refusal_ = Refusal::kBodyTooLarge;
      return fail();
    }
    if (!readingHeaders_) bodyBytes_ += count;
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

  // The numeric address of the peer of `socket`, or "" when it cannot be told.
  static std::string peerAddress(socket_t socket) {
    std::string ip;
    int port = 0;
    addressOf(socket, getpeername, ip, port);
    return ip;
  }

 private:
  std::size_t buffered() const { return end_ - begin_; }

  ssize_t fail() {
    failed_ = true;
    return -1;
  }

  // Waits for bytes to read up to the read deadline; a body still missing at the request's deadline
  // makes the request refused as too slow.
  bool awaitBytes() const {
    if (waitFor(POLLIN, readDeadline())) return true;
    if (!readingHeaders_ && Clock::now() >= requestDeadline_) refusal_ = Refusal::kTooSlow;
    return false;
  }

  // Reads of a request end at its deadlines; the headers have their own, earlier one.
  Clock::time_point readDeadline() const {
    const auto deadline = std::min(Clock::now() + kTransferTimeout, requestDeadline_);
    return readingHeaders_ ? std::min(deadline, headerDeadline_) : deadline;
  }

  // Waits until the socket is ready for `events` or `deadline` passes. A wait to read ends early
  // when the server stops; a reply still goes out.
  bool waitFor(short events, Clock::time_point deadline) const {
    while (events != POLLIN || listener_ != INVALID_SOCKET) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd descriptor{socket_, events, 0};
      const int ready = poll(&descriptor, 1, static_cast<int>(std::min(left, kStopCheckInterval).count()));
      if (ready > 0) return true;
      if (ready < 0 && errno != EINTR) return false;
    }
    return false;
  }

  void addressOf(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
    addressOf(socket_, query, ip, port);
  }

  static void addressOf(socket_t socket, int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (query(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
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
  std::size_t requests_ = 0;
  bool readingHeaders_ = false;
  std::size_t headerBytes_ = 0;
  Clock::time_point headerDeadline_;
  Clock::time_point requestDeadline_;
  std::size_t bodyBytes_ = 0;
  std::size_t bodyBudget_ = std::numeric_limits<std::size_t>::max();
  mutable Refusal refusal_ = Refusal::kNone;
  bool failed_ = false;
  bool closing_ = false;
};

// Which connections of each client address are served: at most `served` at once, at most `queued`
// more waiting for one of those to end; the others are refused. Thread-safe.
class AddressGate {
 public:
  enum class Admission { kServe, kQueued, kRefused };

  AddressGate(std::size_t served, std::size_t queued) : served_(std::max<std::size_t>(served, 1)), queued_(queued) {}
  AddressGate(const AddressGate&) = delete;
  AddressGate& operator=(const AddressGate&) = delete;
  ~AddressGate() { closeQueued(); }

  // Serve `socket` now, or keep it waiting (the gate owns it then), or refuse it.
  Admission admit(const std::string& address, socket_t socket) {
    std::lock_guard lock(mutex_);
    Entry& entry = entries_[address];
    if (entry.served < served_) {
      ++entry.served;
      return Admission::kServe;
    }
    if (entry.waiting.size() < queued_) {
      entry.waiting.push_back(socket);
      return Admission::kQueued;
    }
    return Admission::kRefused;
  }

  // One connection of `address` has ended: the waiting one to serve in its place, or
  // INVALID_SOCKET when none waits.
  socket_t next(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto entry = entries_.find(address);
    if (!entry->second.waiting.empty()) {
      const socket_t socket = entry->second.waiting.front();
      entry->second.waiting.pop_front();
      return socket;
    }
    if (--entry->second.served == 0) entries_.erase(entry);
    return INVALID_SOCKET;
  }

  // Closes the connections still waiting.
  void closeQueued() {
    std::lock_guard lock(mutex_);
    for (auto& [address, entry] : entries_) {
      for (const socket_t socket : entry.waiting) close(socket);
      entry.waiting.clear();
    }
  }

 private:
  struct Entry {
    std::size_t served = 0;
    std::deque<socket_t> waiting;
  };

  const std::size_t served_;
  const std::size_t queued_;
  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

// The connection the calling worker thread serves, while it serves one.
thread_local Connection* tServed = nullptr;

void closeSocket(socket_t socket) {
  shutdown(socket, SHUT_RDWR);
  close(socket);
}

// The library's server with connections of our own: it hands each accepted socket to
// process_and_close_socket, which admits it through the address gate and serves its requests
// through a Connection, then serves the connections of the same address that waited.
class HttpServer final : public httplib::Server {
 public:
  explicit HttpServer(const EmulatorServer::Options& options)
      : limits_{options.firstByteTimeout, std::chrono::milliseconds(options.keepAliveTimeout), options.headerTimeout,
                options.requestTimeout},
        gate_(options.connectionsPerAddress, options.queuedConnectionsPerAddress) {}

  // Makes the connection of the request being handled close after its reply.
  static void closeAfterReply() {
    if (tServed != nullptr) tServed->closeAfterReply();
  }
  // The body of the request being handled may take at most `bytes` as sent.
  static void limitBody(std::size_t bytes) {
    if (tServed != nullptr) tServed->limitBody(bytes);
  }
  // Why reading the request being handled stopped early, if it did.
  static Refusal refusal() { return tServed != nullptr ? tServed->refusal() : Refusal::kNone; }

  // Closes the connections that still wait; call once the server has stopped.
  void closeQueued() { gate_.closeQueued(); }

 private:
  bool process_and_close_socket(socket_t socket) override {
    const std::string address = Connection::peerAddress(socket);
    switch (gate_.admit(address, socket)) {
      case AddressGate::Admission::kQueued:
        return true;
      case AddressGate::Admission::kRefused:
        closeSocket(socket);
        return true;
      case AddressGate::Admission::kServe:
        break;
    }
    for (socket_t next = socket; next != INVALID_SOCKET; next = gate_.next(address)) serve(next);
    return true;
  }

  void serve(socket_t socket) {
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
    closeSocket(socket);
  }

  const ConnectionLimits limits_;
  AddressGate gate_;
};

// Reads the request body into `body`, however it is framed (the connection bounds its size).
// Returns false when it cannot be read to its end.
bool readBody(const httplib::ContentReader& content, std::string& body) {
  return content([&](const char* data, size_t size) {
    body.append(data, size);
    return true;
  });
}

// Whether the request goes to the API endpoint, the one route besides appends that reads a body.
bool takesBody(const httplib::Request& request) { return request.method == "POST" && request.path == "/sdk"; }

// Whether the request appends to an upload, whose length bounds its body.
bool appendsToUpload(const httplib::Request& request) {
  return request.method == "PATCH" && request.path.starts_with("/files/");
}

void refuse(httplib::Response& response, int status, const char* reason) {
  response.status = status;
  response.set_content(reason, "text/plain");
}

}  // namespace

EmulatorServer::EmulatorServer() : EmulatorServer(Options()) {}

EmulatorServer::EmulatorServer(Options options)
    : options_(std::move(options)),
      state_(options_.clock, options_.sessionLifetime),
      stores_(state_),
      requests_(options_.requestLogCapacity, options_.requestLogBytes),
      endpoint_(state_, stores_, faults_, requests_),
      uploads_(state_, options_.uploadLimits) {
  AppConfig app;
  app.appId = options_.appId;
  state_.addApp(std::move(app));
}

EmulatorServer::~EmulatorServer() { stop(); }

void EmulatorServer::start() {
  if (started_) throw std::logic_error("the emulator can be started once");
  started_ = true;
  http_ = std::make_unique<HttpServer>(options_);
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
  // Bodies are bounded before any route reads them; content codings, which would let a body grow
  // once read, are refused.
  http_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
    const std::string coding = request.get_header_value("Content-Encoding");
    if (!coding.empty() && coding != "identity") {
      HttpServer::closeAfterReply();
      refuse(response, 415, "Content-Encoding is not accepted");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (appendsToUpload(request)) return httplib::Server::HandlerResponse::Unhandled;
    const std::size_t limit = takesBody(request) ? options_.maxRequestBytes : kMaxUnusedBodyBytes;
    if (request.has_header("Content-Length") && request.get_header_value<uint64_t>("Content-Length") > limit) {
      HttpServer::closeAfterReply();
      refuse(response, 413, "Request body too large");
      return httplib::Server::HandlerResponse::Handled;
    }
    HttpServer::limitBody(limit);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // A request whose reading the connection stopped is answered with the reason, whatever its route
  // made of the broken body.
  http_->set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    switch (HttpServer::refusal()) {
      case Refusal::kBodyTooLarge:
        refuse(response, 413, "Request body too large");
        break;
      case Refusal::kTooSlow:
        refuse(response, 408, "The request did not arrive in time");
        break;
      case Refusal::kNone:
        break;
    }
  });
  http_->Post("/sdk", [this](const httplib::Request& request, httplib::Response& response,
                             const httplib::ContentReader& content) {
    std::vector<std::pair<std::string, std::string>> headers(request.headers.begin(), request.headers.end());
    std::string body;
    // The endpoint refuses other content before its body is read.
    if (!SdkEndpoint::isThriftContentType(request.get_header_value("Content-Type"))) {
      HttpServer::closeAfterReply();
    } else if (!readBody(content, body)) {
      HttpServer::closeAfterReply();
      refuse(response, 400, "Unreadable request body");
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
  static_cast<HttpServer&>(*http_).closeQueued();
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

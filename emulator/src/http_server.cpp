#include "emulator/src/http_server.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <future>
#include <limits>
#include <stdexcept>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/string.hpp>

#include "emulator/src/http_session.h"

namespace tellovant::emulator {

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// The threads that hand bodies' bytes to their sinks.
constexpr std::size_t kWriters = 2;
// How long accepting pauses when the process has no file descriptor left.
constexpr std::chrono::milliseconds kAcceptPause{50};
// The most connections taken at once from the listen queue.
constexpr std::size_t kAcceptBatch = 64;
// How long the handlers of requests whose bodies went to files stay without work before the memory
// they took goes back to the system.
constexpr std::chrono::milliseconds kTrimDelay{1000};

// Raises the process's soft limit on open files to its hard limit.
void raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

std::string RequestBody::take() {
  std::string bytes = file_ ? file_->read() : std::move(memory_);
  std::string().swap(memory_);
  file_.reset();
  return bytes;
}

std::string HttpRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (boost::beast::iequals(key, {name.data(), name.size()})) return value;
  }
  return "";
}

HttpReply HttpReply::text(int status, std::string reason) {
  HttpReply reply;
  reply.status = status;
  reply.setContent(std::move(reason), "text/plain");
  return reply;
}

void HttpReply::setHeader(std::string name, std::string value) {
  for (auto& [key, current] : headers) {
    if (boost::beast::iequals(key, name)) {
      current = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

void HttpReply::setContent(std::string content, std::string contentType) {
  body = std::move(content);
  file.reset();
  setHeader("Content-Type", std::move(contentType));
}

void HttpReply::setContent(std::shared_ptr<const FileContent> content, std::string contentType) {
  std::string().swap(body);
  file = std::move(content);
  setHeader("Content-Type", std::move(contentType));
}

ServerCore::ServerCore(const HttpServer::Options& o)
    : options(o),
      holdings{Tally(o.maxBufferMemory), Tally(),
               o.spoolFolder.empty() ? std::filesystem::temp_directory_path() : o.spoolFolder,
               o.connectionBufferBytes},
      workers(std::in_place, std::max<std::size_t>(o.handlerThreads, 1)),
      largeWorkers(std::in_place, std::max<std::size_t>(o.handlerThreads / 2, 1)),
      writers(std::in_place, kWriters),
      turns(o.bodyReaders) {
  notFound.bodyLimit = o.unroutedBodyBytes;
  notFound.handler = [](HttpRequest&) { return HttpReply::text(404, "Not found"); };
}

const ServerCore::Route& ServerCore::routeOf(HttpRequest& request) const {
  for (const Route& route : routes) {
    if (route.method != request.method && !(route.method == "GET" && request.method == "HEAD")) continue;
    auto parts = route.path(request.path);
    if (!parts) continue;
    request.matches.assign(1, request.path);
    for (std::string& part : *parts) request.matches.push_back(std::move(part));
    return route;
  }
  return notFound;
}

// When no request whose body went to a file has been left for a while, the memory their handlers took
// (a few times their bodies) goes back to the system: the allocator would otherwise keep it for the
// process's life. Not at once, as the next such request would have to take it back.
void ServerCore::largeRequestDone() {
  if (--largeRequests > 0) return;
  net::post(io, [this] {
    if (stopping) return;
    trimTimer.expires_after(kTrimDelay);
    trimTimer.async_wait([this](boost::system::error_code ec) {
      if (ec || stopping || largeRequests > 0) return;
#if defined(__GLIBC__)
      net::post(*largeWorkers, [] { ::malloc_trim(0); });
#endif
    });
  });
}

// The listener and the loop's thread (the owner's), beside what the sessions share (the loop's).
class HttpServer::Impl : public ServerCore {
 public:
  using ServerCore::ServerCore;

  // Accepts connections until the server stops.
  void accept() {
    acceptor.async_accept([this](error_code ec, tcp::socket socket) {
      if (stopping) return;
      if (ec) {
        // Out of file descriptors, most likely: an idle connection makes room, else accepting pauses.
        if (closeOldestIdle()) return accept();
        acceptPause.expires_after(kAcceptPause);
        acceptPause.async_wait([this](error_code waited) {
          if (!waited && !stopping) accept();
        });
        return;
      }
      // The connections waiting now are taken at once, not one a turn of the loop: a loop busy reading
      // bodies would otherwise hold each new one behind the queue.
      for (std::size_t taken = 1;; ++taken) {
        serve(std::move(socket));
        if (taken == kAcceptBatch) break;
        socket = acceptor.accept(ec);
        if (ec) break;
      }
      accept();
    });
  }

  // Serves a new connection, or closes it when the connections are at their cap and none is idle.
  void serve(tcp::socket socket) {
    error_code ignored;
    if (idle.size() + busy.size() >= options.maxConnections && !closeOldestIdle()) {
      socket.close(ignored);
      return;
    }
    socket.set_option(tcp::no_delay(true), ignored);
    serveConnection(*this, std::move(socket));
  }

  // Closes the connection idle the longest; false when none is idle.
  bool closeOldestIdle() {
    if (idle.empty()) return false;
    idle.front()->close();
    return true;
  }

  void stopAll() {
    stopping = true;
    stopDeadline = std::chrono::steady_clock::now() + options.writeTimeout;
    error_code ignored;
    acceptor.close(ignored);
    acceptPause.cancel();
    trimTimer.cancel();
    std::vector<Connection*> open(idle.begin(), idle.end());
    open.insert(open.end(), busy.begin(), busy.end());
    for (Connection* connection : open) connection->stop();
  }

  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread loop;
  std::atomic<bool> running{false};
};

HttpServer::HttpServer(Options options) : impl_(std::make_unique<Impl>(options)) {}

HttpServer::~HttpServer() { stop(); }

HttpServer::PathMatcher HttpServer::exactPath(std::string path) {
  return [path = std::move(path)](std::string_view candidate) -> std::optional<std::vector<std::string>> {
    if (candidate != path) return std::nullopt;
    return std::vector<std::string>();
  };
}

void HttpServer::addRoute(std::string method, PathMatcher path, std::size_t bodyLimit, Handler handler) {
  impl_->routes.push_back({std::move(method), std::move(path), bodyLimit, std::move(handler), nullptr});
}

void HttpServer::addStreamingRoute(std::string method, PathMatcher path, StreamingHandler handler) {
  impl_->routes.push_back(
      {std::move(method), std::move(path), std::numeric_limits<std::size_t>::max(), nullptr, std::move(handler)});
}

int HttpServer::listen(const std::string& host, int port) {
  if (impl_->loop.joinable()) throw std::logic_error("the server listens already");
  raiseOpenFileLimit();
  auto& acceptor = impl_->acceptor;
  try {
    tcp::resolver resolver(impl_->io);
    const tcp::endpoint endpoint =
        *resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service).begin();
    acceptor.open(endpoint.protocol());
    // Address reuse only: port reuse would let a second server share a port that is taken.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(impl_->options.listenBacklog);
    // The connections that wait are taken in turn without waiting for the next.
    acceptor.non_blocking(true);
  } catch (const boost::system::system_error& e) {
    error_code ignored;
    acceptor.close(ignored);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + e.code().message());
  }
  const int bound = acceptor.local_endpoint().port();
  impl_->work.emplace(impl_->io.get_executor());
  impl_->accept();
  impl_->loop = std::thread([this] {
    // sendfile, unlike the socket's own writes, raises SIGPIPE when the client has closed the connection,
    // which ends the process unless the host set it aside: blocked on this thread, the only one that
    // sends files, it stays pending and the call fails with EPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // A handler that throws loses its connection, not the server.
    while (true) {
      try {
        impl_->io.run();
        return;
      } catch (const std::exception&) {
      }
    }
  });
  impl_->running = true;
  return bound;
}

void HttpServer::stop() {
  if (!impl_->loop.joinable()) return;
  impl_->running = false;
  ServerCore& core = *impl_;
  // The handler work not yet begun is dropped: no handler starts from now on, and those that run post
  // their replies to the loop, which drops them with their closed connections. The loop ends once the
  // replies still being written are, by the stop deadline at the latest.
  for (auto* pool : {&core.workers, &core.largeWorkers, &core.writers}) (*pool)->stop();
  std::promise<void> stopped;
  net::post(core.io, [this, &stopped] {
    impl_->stopAll();
    stopped.set_value();
  });
  stopped.get_future().wait();
  for (auto* pool : {&core.workers, &core.largeWorkers, &core.writers}) (*pool)->join();
  impl_->work.reset();
  impl_->loop.join();
  core.workers.reset();
  core.largeWorkers.reset();
  core.writers.reset();
}

bool HttpServer::isRunning() const { return impl_->running; }

HttpServer::Usage HttpServer::usage() const {
  const ServerCore& core = *impl_;
  return {core.holdings.memory.held(), core.holdings.memory.peak(), core.holdings.spooled.held(),
          core.holdings.spooled.peak(), core.connections,        core.bodies,
          core.fileReplies,             core.turns.held(),       core.turns.peak(),
          core.turns.waiting(),         core.bodyBytes};
}

}  // namespace tellovant::emulator

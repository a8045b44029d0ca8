#include "emulator/src/http_server.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <future>
#include <limits>
#include <stdexcept>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>

#include "emulator/src/http_session.h"

namespace tellovant::emulator {

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// How long accepting pauses when the process has no file descriptor left.
constexpr std::chrono::milliseconds kAcceptPause{50};
// The most connections taken at once from the listen queue.
constexpr std::size_t kAcceptBatch = 64;

}  // namespace

// The listener and the event loop thread, beside what the sessions share. The loop's members belong
// to it, the thread to the owner.
class HttpServer::Impl {
 public:
  explicit Impl(const Options& options) : core(options) {}

  // Accepts connections until the server stops.
  void accept();
  // Serves a new connection, or closes it when the connections are at their cap and none is idle.
  void serve(tcp::socket socket);
  // Closes the connection idle the longest; false when none is idle.
  bool closeOldestIdle();
  void stopAll();

  ServerCore core;
  tcp::acceptor acceptor{core.io};
  net::steady_timer acceptPause{core.io};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread loop;
  std::atomic<bool> running{false};
};

void HttpServer::Impl::accept() {
  acceptor.async_accept([this](error_code ec, tcp::socket socket) {
    if (core.stopping) return;
    if (ec) {
      // Out of file descriptors, most likely: an idle connection makes room, else accepting pauses.
      if (!closeOldestIdle()) {
        acceptPause.expires_after(kAcceptPause);
        acceptPause.async_wait([this](error_code waited) {
          if (!waited && !core.stopping) accept();
        });
        return;
      }
      return accept();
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

void HttpServer::Impl::serve(tcp::socket socket) {
  error_code ignored;
  if (core.idle.size() + core.busy.size() >= core.options.maxConnections && !closeOldestIdle()) {
    socket.close(ignored);
    return;
  }
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<HttpSession>(core, std::move(socket))->start();
}

bool HttpServer::Impl::closeOldestIdle() {
  if (core.idle.empty()) return false;
  core.idle.front()->close();
  return true;
}

void HttpServer::Impl::stopAll() {
  core.stopping = true;
  core.stopDeadline = std::chrono::steady_clock::now() + core.options.writeTimeout;
  error_code ignored;
  acceptor.close(ignored);
  acceptPause.cancel();
  core.trimTimer.cancel();
  std::vector<HttpSession*> sessions(core.idle.begin(), core.idle.end());
  sessions.insert(sessions.end(), core.busy.begin(), core.busy.end());
  for (HttpSession* session : sessions) session->stop();
}

HttpServer::HttpServer(Options options) : impl_(std::make_unique<Impl>(options)) {}

HttpServer::~HttpServer() { stop(); }

HttpServer::PathMatcher HttpServer::exactPath(std::string path) {
  return [path = std::move(path)](std::string_view candidate) -> std::optional<std::vector<std::string>> {
    if (candidate != path) return std::nullopt;
    return std::vector<std::string>();
  };
}

void HttpServer::addRoute(std::string method, PathMatcher path, std::size_t bodyLimit, Handler handler) {
  impl_->core.routes.push_back({std::move(method), std::move(path), bodyLimit, std::move(handler), nullptr});
}

void HttpServer::addStreamingRoute(std::string method, PathMatcher path, StreamingHandler handler) {
  impl_->core.routes.push_back(
      {std::move(method), std::move(path), std::numeric_limits<std::size_t>::max(), nullptr, std::move(handler)});
}

std::size_t HttpServer::raiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::size_t>::max()
                                         : static_cast<std::size_t>(limit.rlim_cur);
}

int HttpServer::listen(const std::string& host, int port) {
  if (impl_->loop.joinable()) throw std::logic_error("the server listens already");
  raiseOpenFileLimit();
  const std::string where = host + ":" + std::to_string(port);
  auto& acceptor = impl_->acceptor;
  try {
    tcp::resolver resolver(impl_->core.io);
    const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service);
    const tcp::endpoint endpoint = *endpoints.begin();
    acceptor.open(endpoint.protocol());
    // Address reuse only: port reuse would let a second server share a port that is taken.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(impl_->core.options.listenBacklog);
    // The connections that wait are taken in turn without waiting for the next.
    acceptor.non_blocking(true);
  } catch (const boost::system::system_error& e) {
    error_code ignored;
    acceptor.close(ignored);
    throw std::runtime_error("cannot listen on " + where + ": " + e.code().message());
  }
  const int bound = acceptor.local_endpoint().port();
  impl_->work.emplace(impl_->core.io.get_executor());
  impl_->accept();
  impl_->loop = std::thread([this] {
    // sendfile, unlike the socket's own writes, cannot be told not to raise SIGPIPE when the client
    // has closed the connection, and SIGPIPE ends the process unless the host set it aside. Blocked on
    // this thread, the only one that sends files, it stays pending here and the call fails with EPIPE.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    // A handler that throws loses its connection, not the server.
    while (true) {
      try {
        impl_->core.io.run();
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
  ServerCore& core = impl_->core;
  std::promise<void> stopped;
  net::post(core.io, [this, &stopped] {
    impl_->stopAll();
    stopped.set_value();
  });
  stopped.get_future().wait();
  // The handler work not yet begun is dropped; the handlers that run post their replies to the loop,
  // which drops them with their closed connections. The loop ends once the replies still being written
  // are, by the stop deadline at the latest.
  for (auto* pool : {&core.workers, &core.largeWorkers}) {
    (*pool)->stop();
    (*pool)->join();
  }
  impl_->work.reset();
  impl_->loop.join();
  core.workers.reset();
  core.largeWorkers.reset();
}

bool HttpServer::isRunning() const { return impl_->running; }

HttpServer::Usage HttpServer::usage() const {
  const ServerCore& core = impl_->core;
  Usage usage;
  usage.memory = core.holdings.memory.held();
  usage.memoryPeak = core.holdings.memory.peak();
  usage.spooled = core.holdings.spooled.held();
  usage.spooledPeak = core.holdings.spooled.peak();
  usage.connections = core.connections;
  usage.bodies = core.bodies;
  usage.fileReplies = core.fileReplies;
  usage.bodyReaders = core.turns.held();
  usage.bodyReadersPeak = core.turns.peak();
  usage.waitingReaders = core.turns.waiting();
  usage.bodyBytes = core.bodyBytes;
  return usage;
}

}  // namespace tellovant::emulator

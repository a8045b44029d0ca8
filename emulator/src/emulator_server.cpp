#include "emulator/src/emulator_server.h"

#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/socket.h>

#include <httplib.h>

#include "emulator/src/upload_routes.h"

namespace tellovant::emulator {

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
  http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(options_.maxRequestBytes);
  http_->set_keep_alive_timeout(options_.keepAliveTimeout.count());
  http_->set_keep_alive_max_count(1000);
  // Replies go out as header and body writes; without this, Nagle's algorithm holds the body back.
  http_->set_tcp_nodelay(true);
  // Address reuse only: the library's default also sets port reuse, which would let a second
  // emulator share a port that is already taken.
  http_->set_socket_options([](socket_t socket) {
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  });
  http_->Post("/sdk", [this](const httplib::Request& request, httplib::Response& response) {
    std::vector<std::pair<std::string, std::string>> headers(request.headers.begin(), request.headers.end());
    SdkReply reply = endpoint_.handle(std::move(headers), request.body);
    if (reply.delay.count() > 0) holdBack(reply.delay);
    response.status = reply.status;
    response.set_content(std::move(reply.body), reply.contentType.c_str());
  });
  registerUploadRoutes(*http_, uploads_);

  port_ = options_.port == 0 ? http_->bind_to_any_port(options_.host)
                             : (http_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port_ <= 0) {
    port_ = 0;
    throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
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

/*
 * Wires the in-memory state, the API endpoint and the uploads to one HTTP server. The constructor
 * prepares the state and its app, so the control accessors work before anything listens. Starting
 * makes the HTTP server, adds its routes, binds the port and only then tells the state and the
 * uploads their base URL.
 */
#include "emulator/src/emulator_server.h"

#include <stdexcept>
#include <utility>

#include "emulator/src/upload_routes.h"

namespace tellovant::emulator {

namespace {

HttpServer::Options httpOptions(const EmulatorServer::Options& options, const std::filesystem::path& spoolFolder) {
  HttpServer::Options http;
  http.spoolFolder = spoolFolder;
  http.firstByteTimeout = options.firstByteTimeout;
  http.keepAliveTimeout = options.keepAliveTimeout;
  http.headerTimeout = options.headerTimeout;
  http.maxHeaderBytes = EmulatorServer::kMaxHeaderBytes;
  http.maxTargetBytes = options.maxTargetBytes;
  http.requestTimeout = options.requestTimeout;
  http.writeTimeout = options.writeTimeout;
  http.maxBufferMemory = options.maxBufferMemory;
  http.connectionBufferBytes = options.connectionBufferBytes;
  http.unroutedBodyBytes = EmulatorServer::kMaxUnusedBodyBytes;
  http.maxConnections = options.maxConnections;
  http.handlerThreads = options.handlerThreads;
  http.listenBacklog = options.listenBacklog;
  return http;
}

}  // namespace

EmulatorServer::EmulatorServer() : EmulatorServer(Options()) {}

// Members are initialised in the order the class declares them: options_ comes first because the
// others read it, and state_ precedes the stores, endpoint and uploads that are given it.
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
  // Set before anything below can throw, so a start that fails to bind also uses up the one
  // attempt.
  started_ = true;
  http_ = std::make_unique<HttpServer>(httpOptions(options_, uploads_.mediaFolder()));
  http_->addRoute("POST", HttpServer::exactPath("/sdk"), options_.maxRequestBytes, [this](HttpRequest& request) {
    // The endpoint refuses other content without looking at the body.
    const bool thrift = SdkEndpoint::isThriftContentType(request.header("Content-Type"));
    // The content type is read above because this call moves the headers away. A body of another
    // type is left untaken, and the endpoint gets an empty string.
    SdkReply reply = endpoint_.handle(std::move(request.headers), thrift ? request.body.take() : std::string());
    HttpReply answer;
    answer.status = reply.status;
    answer.setContent(std::move(reply.body), std::move(reply.contentType));
    answer.delay = reply.delay;
    return answer;
  });
  registerUploadRoutes(*http_, uploads_, kMaxUnusedBodyBytes);
  // With port 0 the real port is known only once this returns, and both base URLs below are built
  // from it.
  port_ = http_->listen(options_.host, options_.port);
  state_.setBaseUrl(baseUrl());
  uploads_.setBaseUrl(baseUrl());
}

void EmulatorServer::stop() {
  if (http_) http_->stop();
}

bool EmulatorServer::isRunning() const { return http_ && http_->isRunning(); }

std::string EmulatorServer::baseUrl() const {
  const bool ipv6 = options_.host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + options_.host + "]" : options_.host) + ":" + std::to_string(port_);
}

}  // namespace tellovant::emulator

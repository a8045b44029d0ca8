// The local API server: answers POST "/sdk" on a loopback port with the Thrift protocol of the API,
// with an in-memory world, switchable faults and a log of every request, and takes media uploads
// under "/files/" and serves them back under "/media/" (upload_routes.h). Its HTTP server
// (http_server.h) serves every connection from one event loop thread, so a slow or idle client holds
// no thread. It bounds what a client can hold: request bodies (whatever their framing), what a
// connection keeps in memory and what they all keep (bodies and replies past that go to files, and
// media are sent from theirs), the time and bytes of request headers, the length of a request's
// target, the time of a whole request, the wait for a connection's first request and between
// kept-alive ones, the connections open in all, and the uploads kept. Tests run it in process (start on an ephemeral port, drive a client,
// assert, stop); the tellovant-emulator executable runs it as a process. The control accessors are
// thread-safe; start and stop belong to one owner thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "emulator/src/emulator_state.h"
#include "emulator/src/fault_switches.h"
#include "emulator/src/feature_stores.h"
#include "emulator/src/http_server.h"
#include "emulator/src/request_log.h"
#include "emulator/src/sdk_endpoint.h"
#include "emulator/src/upload_store.h"

namespace tellovant::emulator {

class EmulatorServer {
 public:
  static constexpr const char* kDefaultAppId = "emulator-app";

  struct Options {
    // Address to listen on; loopback unless the caller asks otherwise.
    std::string host = "127.0.0.1";
    // Port to listen on; 0 picks a free one.
    int port = 0;
    // The app the emulator serves from the start.
    std::string appId = kDefaultAppId;
    // Larger request bodies to the API endpoint are refused with HTTP 413, before routing: a declared
    // length at once, a chunked body once its bytes as sent pass the cap. A request with neither a
    // length nor chunks has no body. Other routes read no body and take at most kMaxUnusedBodyBytes of
    // one; an append to an upload is bounded by the bytes the upload still misses instead.
    std::size_t maxRequestBytes = 4 * 1024 * 1024;
    // The memory the connections hold for requests and replies, in all: the bodies and replies they
    // keep in memory, and their heads past their first HttpServer::kHeadAllowance bytes. A body or a
    // reply that does not fit goes to a file of the emulator's temporary folder; a head that does not
    // fit is refused with HTTP 431 and its connection closed. Nobody waits for it.
    std::size_t maxBufferMemory = 64 * 1024 * 1024;
    // The most of a request body, and of a reply, that one connection keeps in memory: past it, the
    // body's further bytes go to a file (charged by the bytes that arrived), and a reply is sent from a
    // file in pieces.
    std::size_t connectionBufferBytes = 64 * 1024;
    // The bytes of a request's target (path and query): a longer one is refused with HTTP 414 and the
    // connection closed.
    std::size_t maxTargetBytes = 8 * 1024;
    std::chrono::seconds sessionLifetime = std::chrono::hours(1);
    // Server time and session expiry; the system clock when empty.
    EmulatorState::Clock clock;
    // How many requests, and how many bytes of them, the request log keeps; the oldest are dropped
    // beyond either.
    std::size_t requestLogCapacity = RequestLog::kDefaultCapacity;
    std::size_t requestLogBytes = RequestLog::kDefaultByteCapacity;
    // How long a new connection may stay silent before its first request begins.
    std::chrono::milliseconds firstByteTimeout{2000};
    // How long an idle kept-alive connection stays open.
    std::chrono::seconds keepAliveTimeout{1};
    // A request's line and headers must arrive within this time of its first byte, in at most
    // kMaxHeaderBytes; the connection is closed otherwise.
    std::chrono::milliseconds headerTimeout{5000};
    // The whole request, body included, must arrive within this time of its first byte; it is
    // refused with HTTP 408 and the connection closed otherwise.
    std::chrono::milliseconds requestTimeout{30000};
    // How long each step of writing a reply may wait for the client to take bytes; the connection is
    // closed past it.
    std::chrono::milliseconds writeTimeout{5000};
    // Connections open at once, whatever their address; past it, the one that has waited the
    // longest for a request is closed (the new one when none waits). The process's soft limit on
    // open files is raised to its hard limit at start.
    std::size_t maxConnections = 10000;
    // Threads running the requests' handlers (the API's calls, the uploads); a connection holds one
    // only while its request is handled, not while it is read or its reply is held back. Half as many
    // more (at least one) handle the requests whose bodies went past a connection's share, so that
    // large requests never hold the others up, and at most that many are worked on at once.
    std::size_t handlerThreads = 4;
    // The bytes and the count of the unfinished uploads held in memory, and how long one waits for bytes.
    UploadStore::Limits uploadLimits;
    // Connections the kernel queues until the server accepts them (capped by net.core.somaxconn).
    int listenBacklog = 4096;
  };

  // The most bytes a request's line and headers may take.
  static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
  // The most bytes of body a request to a route that reads none may carry.
  static constexpr std::size_t kMaxUnusedBodyBytes = 64 * 1024;

  // A server with the default options.
  EmulatorServer();
  explicit EmulatorServer(Options options);
  // Stops the server if it runs.
  ~EmulatorServer();
  EmulatorServer(const EmulatorServer&) = delete;
  EmulatorServer& operator=(const EmulatorServer&) = delete;

  // Binds and starts serving; returns once requests are answered. Throws std::runtime_error when
  // the address cannot be bound, std::logic_error when called a second time.
  void start();
  // Stops serving, closes every connection and waits for the server's threads; replies held back by
  // a delay fault are sent at once. Idempotent.
  void stop();
  bool isRunning() const;

  // The bound port; 0 before start.
  int port() const { return port_; }
  // "http://host:port", and the API endpoint under it.
  std::string baseUrl() const;
  std::string sdkUrl() const { return baseUrl() + "/sdk"; }

  // Control API.
  EmulatorState& state() { return state_; }
  InviteStore& invites() { return stores_.invites; }
  FeedStore& feeds() { return stores_.feeds; }
  NotificationStore& notifications() { return stores_.notifications; }
  AnalyticsStore& analytics() { return stores_.analytics; }
  PurchaseStore& purchases() { return stores_.purchases; }
  UploadStore& uploads() { return uploads_; }
  FaultSwitches& faults() { return faults_; }
  RequestLog& requests() { return requests_; }
  SdkEndpoint& endpoint() { return endpoint_; }
  // What the connections hold (memory, files, replies sent from files), as the HTTP server counts it;
  // nothing before start.
  HttpServer::Usage usage() const { return http_ ? http_->usage() : HttpServer::Usage(); }

 private:
  const Options options_;
  EmulatorState state_;
  FeatureStores stores_;
  FaultSwitches faults_;
  RequestLog requests_;
  SdkEndpoint endpoint_;
  UploadStore uploads_;
  std::unique_ptr<HttpServer> http_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace tellovant::emulator

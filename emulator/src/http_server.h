// The emulator's HTTP/1.1 server: one event loop thread serves every connection, so an idle or slow
// client costs a socket, never a thread; route handlers run on small pools of threads. Here: what
// routes see, and the server (accept, listen, stop, usage); beside it, what a connection may hold in
// memory (memory_budget.h), where a body or reply goes past it (body_spool.h), the parser and its
// bounds (request_reader.h), the turns at reading large bodies (turn_queue.h) and the connection
// (http_session.h). Routes, listen and stop belong to one owner thread; addRoute only before listen.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "emulator/src/file_io.h"

namespace tellovant::emulator {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A request's body as the server gathered it for a route that takes it whole: in memory, or in a
// temporary file when it went past what its connection keeps in memory.
class RequestBody {
 public:
  RequestBody() = default;
  explicit RequestBody(std::string bytes) : memory_(std::move(bytes)) {}
  explicit RequestBody(std::shared_ptr<const FileContent> file) : file_(std::move(file)) {}

  // Its bytes, read from its file when it is in one, leaving the body empty. Throws std::system_error
  // when the file cannot be read.
  std::string take();

 private:
  std::string memory_;
  std::shared_ptr<const FileContent> file_;
};

// A request's line and headers, the parts of its path its route reads, and its body when the route
// takes it whole.
struct HttpRequest {
  std::string method;
  // The target without its query.
  std::string path;
  // In arrival order, as sent.
  HttpHeaders headers;
  // The path, then the parts of it that the route's PathMatcher returned.
  std::vector<std::string> matches;
  RequestBody body;

  // The value of the first header named `name` (compared without case), or "" when there is none.
  std::string header(std::string_view name) const;
};

// What a route answers. A HEAD request's reply goes out without its body.
struct HttpReply {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  // When set, the body is this file's content, sent from it in pieces, and `body` is not sent.
  std::shared_ptr<const FileContent> file;
  // How long to hold the reply back; stop sends it at once.
  std::chrono::milliseconds delay{0};

  // A reply of `status` whose body is the plain-text `reason`.
  static HttpReply text(int status, std::string reason);
  void setHeader(std::string name, std::string value);
  void setContent(std::string content, std::string contentType);
  void setContent(std::shared_ptr<const FileContent> content, std::string contentType);
};

// Takes a request's body as it arrives, then answers. It is made on the event loop thread; write runs on
// a writer thread, one call at a time, a share of the body's bytes or less each; finish runs on a
// handler thread after the last write, unless the server stops first.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Takes the next bytes of the body; false refuses them, and the body is read no further.
  virtual bool write(std::string_view bytes) = 0;
  // The reply once the body ended: `complete`, or cut short by the client or by write's refusal.
  virtual HttpReply finish(bool complete) = 0;
};

class HttpServer {
 public:
  // The first bytes of a request's head that a connection holds outside the memory budget, so that a
  // normal request is never refused for it.
  static constexpr std::size_t kHeadAllowance = 8 * 1024;

  struct Options {
    // How long a new connection may stay silent before its first request begins.
    std::chrono::milliseconds firstByteTimeout{2000};
    // How long a connection stays open, idle, after a reply.
    std::chrono::milliseconds keepAliveTimeout{1000};
    // A request's line and headers must arrive within this time of its first byte, in at most
    // maxHeaderBytes, else the connection closes; with at most RequestReader::kMaxFields fields, else
    // 431. A chunked body's trailer section may take maxHeaderBytes too, and a chunk's size line
    // RequestReader::kMaxChunkLineBytes, else 400.
    std::chrono::milliseconds headerTimeout{5000};
    std::size_t maxHeaderBytes = 64 * 1024;
    // A request's target (its path and query) may take at most this many bytes, else 414.
    std::size_t maxTargetBytes = 8 * 1024;
    // The whole request must arrive within this time of its first byte: 408 otherwise.
    std::chrono::milliseconds requestTimeout{30000};
    // How long each step of writing a reply may wait for the client to take bytes, else it closes.
    std::chrono::milliseconds writeTimeout{5000};
    // The memory the connections hold for requests and replies, in all: the bodies and replies they
    // keep in memory, and their heads past kHeadAllowance (its bytes as they arrive, then its fields'
    // copies until the request ends, with a trailer section). A body or reply that does not fit goes
    // to a temporary file; a head that does not fit is refused (431).
    std::size_t maxBufferMemory = 64 * 1024 * 1024;
    // The most of a body that a route takes whole, and of a reply, that one connection keeps in memory;
    // past it, a temporary file.
    std::size_t connectionBufferBytes = 64 * 1024;
    // Where those files are made (they have no name, and go with the bytes); the system's temporary
    // folder when empty.
    std::filesystem::path spoolFolder;
    // The most connections that read bodies past their share at once (TurnQueue), each a share of its
    // body in a turn, which a writer thread hands to the body's sink before the turn goes on.
    std::size_t bodyReaders = 2;
    // The most body bytes a request that no route takes may carry.
    std::size_t unroutedBodyBytes = 64 * 1024;
    // Connections open at once; past it, the one idle the longest is closed, else the new one.
    std::size_t maxConnections = 10000;
    // Threads running the routes' handlers, and half as many (at least one) for requests whose bodies
    // went past a connection's share, so that these never hold the others up.
    std::size_t handlerThreads = 4;
    // Connections the kernel queues until the server accepts them (capped by net.core.somaxconn).
    int listenBacklog = 4096;
  };

  // What a streaming route makes of a request's line and headers, on the event loop thread, where it
  // must wait for nothing but the disk: a reply at once (the connection closes after it when a body
  // was left unread), or the sink that takes the body.
  using Answer = std::variant<HttpReply, std::unique_ptr<BodySink>>;
  using StreamingHandler = std::function<Answer(const HttpRequest&)>;
  // A handler may take the request's parts: nothing else reads them after it.
  using Handler = std::function<HttpReply(HttpRequest&)>;
  // Which paths a route serves: the parts of `path` its handler reads (they follow the path in
  // HttpRequest::matches), or none for a path that is not the route's. It runs on the event loop
  // thread: it must take time in proportion to the path at most, and not throw.
  using PathMatcher = std::function<std::optional<std::vector<std::string>>(std::string_view path)>;

  // A matcher of `path` alone, which returns no parts.
  static PathMatcher exactPath(std::string path);

  explicit HttpServer(Options options);
  // Stops the server if it runs.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Routes requests of `method` whose path `path` matches (GET routes take HEAD requests too; the first
  // route added that matches serves) to `handler`, once their body has arrived: at most `bodyLimit`
  // bytes as sent, framing included, else 413 and the connection closes.
  void addRoute(std::string method, PathMatcher path, std::size_t bodyLimit, Handler handler);
  // The same for a handler that sees the request before its body, which it may take as it arrives,
  // without a bound of the server's.
  void addStreamingRoute(std::string method, PathMatcher path, StreamingHandler handler);

  // Raises the process's soft limit on open files to its hard limit, binds `host`:`port` (0 picks a
  // free port) and serves. Returns the bound port; throws std::runtime_error when it cannot bind.
  int listen(const std::string& host, int port);
  // Closes the listener and every connection but those whose replies are being written (writeTimeout
  // at most) or held back (sent at once); drops the handler work not yet begun, with its bodies and
  // files; waits for the handlers that run and joins the threads. Idempotent.
  void stop();
  bool isRunning() const;

  // What the connections hold, as the server counts it. Thread-safe.
  struct Usage {
    // The memory under the budget, now and at most since the server was made.
    std::size_t memory = 0;
    std::size_t memoryPeak = 0;
    // The bytes of bodies and replies in the server's temporary files, now and at most.
    std::uint64_t spooled = 0;
    std::uint64_t spooledPeak = 0;
    // The connections open, the requests whose bodies are arriving, and the replies being sent from a
    // file, now.
    std::size_t connections = 0;
    std::size_t bodies = 0;
    std::size_t fileReplies = 0;
    // The bodies read past their connection's share in a turn, now and at most at once (bodyReaders
    // bounds both), and those waiting for a turn, now.
    std::size_t bodyReaders = 0;
    std::size_t bodyReadersPeak = 0;
    std::size_t waitingReaders = 0;
    // The bytes of request bodies read since the server was made, as sent (framing included).
    std::uint64_t bodyBytes = 0;
  };
  Usage usage() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tellovant::emulator

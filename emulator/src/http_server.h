// The emulator's HTTP/1.1 server: one event loop thread serves every connection, so an idle or slow
// client costs a socket, never a thread; route handlers run on small pools of threads. Its parts, each
// in a file of its own: what a connection may hold in memory (memory_budget.h), where a body or reply
// goes past it (body_spool.h), the parser with its bounds (request_reader.h), the turns at reading
// large bodies (turn_queue.h) and the connection (http_session.h); this file accepts, listens, stops
// and counts.
//
// Every byte a client sends is handed on (to a body's memory or file, or to its route) or held within
// a bound per connection. A body or reply past a connection's share (connectionBufferBytes) goes to a
// temporary file; the bodies and replies in memory, and heads past their first kHeadAllowance bytes
// (the bytes, then the copies of their fields, and a chunked body's trailer section), share one budget
// (maxBufferMemory): past it, a body or reply goes to a file and a head is refused (431). Nobody waits
// for memory. It also bounds the wait for a connection's first request and between kept-alive
// requests, the time and bytes of a request's head and its number of fields, the length of its target,
// a chunk's size line, the time of a whole request, a body's bytes as sent (framing included), and the
// connections open in all (past the cap, the connection idle the longest is closed). Bodies with a
// content coding are refused (415). Routes, listen and stop belong to one owner thread; addRoute only
// before listen.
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

#include "emulator/src/http_message.h"

namespace tellovant::emulator {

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
    // maxHeaderBytes; the connection is closed otherwise. They may have at most
    // RequestReader::kMaxFields (100) fields: 431 otherwise. A chunked body's trailer section may take
    // maxHeaderBytes too, and a chunk's size line RequestReader::kMaxChunkLineBytes (4 KiB): 400
    // otherwise. Each time, the connection closes after the reply.
    std::chrono::milliseconds headerTimeout{5000};
    std::size_t maxHeaderBytes = 64 * 1024;
    // A request's target (its path and query) may take at most this many bytes: 414 otherwise, and
    // the connection closes.
    std::size_t maxTargetBytes = 8 * 1024;
    // The whole request must arrive within this time of its first byte: 408 otherwise.
    std::chrono::milliseconds requestTimeout{30000};
    // How long each step of writing a reply may wait for the client to take bytes; the connection is
    // closed past it.
    std::chrono::milliseconds writeTimeout{5000};
    // The memory the connections hold for requests and replies, in all: the bodies and replies they
    // keep in memory, by their buffers' bytes, and their heads past kHeadAllowance (the head's bytes as
    // they arrive, then the copies of its fields until the request ends, with an unfinished trailer
    // section). A body or reply that does not fit goes to a temporary file; a head that does not fit is
    // refused (431) and its connection closed.
    std::size_t maxBufferMemory = 64 * 1024 * 1024;
    // The most of a body that a route takes whole, and of a reply, that one connection keeps in memory:
    // a body's further bytes, and a larger reply, go to a temporary file.
    std::size_t connectionBufferBytes = 64 * 1024;
    // Where those files are made (they have no name, and go with the bytes); the system's temporary
    // folder when empty. A body's bytes are written to its file on the event loop, a share at most in a
    // turn of reading it.
    std::filesystem::path spoolFolder;
    // The most connections that read bodies past their share at once. The others wait their turn, first
    // come first served: a connection reads a share of its body in a turn, as long as its client sends,
    // then gives the turn on; one whose client sends nothing just now waits for bytes, not for a turn.
    // However many bodies arrive at once, the event loop then reads only a few of them between any two
    // events of the other connections.
    std::size_t bodyReaders = 2;
    // The most body bytes a request that no route takes may carry.
    std::size_t unroutedBodyBytes = 64 * 1024;
    // Connections open at once; past it, the one idle the longest is closed, or the new one when none
    // is idle.
    std::size_t maxConnections = 10000;
    // Threads running the routes' handlers; half as many more (at least one) run those of requests
    // whose bodies went to files, so that these never hold the others up.
    std::size_t handlerThreads = 4;
    // Connections the kernel queues until the server accepts them (capped by net.core.somaxconn).
    int listenBacklog = 4096;
  };

  // What a streaming route makes of a request's line and headers: a reply at once (the connection
  // closes after it when a body was left unread), or the sink that takes the body.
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

  // Routes requests of `method` whose path `path` matches (GET routes take HEAD requests too) to
  // `handler`, once their body has arrived: at most `bodyLimit` bytes as sent, framing included, else
  // 413 (before the handler runs) and the connection closes. The first route added that matches serves.
  void addRoute(std::string method, PathMatcher path, std::size_t bodyLimit, Handler handler);
  // The same for a handler that sees the request before its body, which it may take as it arrives,
  // without a bound of the server's.
  void addStreamingRoute(std::string method, PathMatcher path, StreamingHandler handler);

  // Raises the process's soft limit on open files to its hard limit, binds `host`:`port` (0 picks a
  // free port) and serves. Returns the bound port; throws std::runtime_error when it cannot bind.
  int listen(const std::string& host, int port);
  // Closes the listener and every connection but those whose replies are being written, which get
  // writeTimeout at most to finish; sends the replies held back at once; drops the handler work not
  // yet begun (its bodies and files go with it), waits for the handlers that run and joins the
  // threads. Idempotent.
  void stop();
  bool isRunning() const;

  // Raises the process's soft limit on open files to its hard limit; returns the soft limit then.
  static std::size_t raiseOpenFileLimit();

  // What the connections hold, as the server counts it. Thread-safe.
  struct Usage {
    // The memory under the budget, now and at most since the server was made.
    std::size_t memory = 0;
    std::size_t memoryPeak = 0;
    // The bytes of bodies and replies in the server's temporary files, now and at most.
    std::uint64_t spooled = 0;
    std::uint64_t spooledPeak = 0;
    // The connections open; the requests whose bodies are arriving (their heads were read, their route
    // takes the body, and it has not ended); and the replies being sent from a file; now.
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

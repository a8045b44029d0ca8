// One connection of the emulator's HTTP server (a session), and what the sessions share with their
// server. A session reads its requests one by one, within their deadlines and bounds, holding each on
// the event loop until its body ended (in the route's sink, in memory or in its file); then the handler
// task owns the request and sink until it made the reply (or is dropped unrun at stop); then the session
// holds the reply until it is written. Every read gives the loop back after bounded work: a read of a
// head or of a body within its share an event, past it a TurnQueue turn, which ends once a share's worth
// has arrived and a writer thread has handed it to the body's sink: the loop writes no route's bytes.
// All of it is the event loop's, but where it says otherwise.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include "emulator/src/http_server.h"
#include "emulator/src/memory_budget.h"
#include "emulator/src/turn_queue.h"

namespace tellovant::emulator {

// An open connection, as its server sees it.
class Connection {
 public:
  virtual ~Connection() = default;
  // Closes the connection and drops what it holds.
  virtual void close() = 0;
  // The server stops: a held-back reply goes out now, one being written by the stop deadline, the rest close.
  virtual void stop() = 0;
};

// The most bytes one read takes from a connection, into the loop's buffer.
inline constexpr std::size_t kReadSize = 16 * 1024;

// What the server's sessions share: set up before the server listens, then read-only but for the
// counts (thread-safe) and the members marked as the event loop's.
struct ServerCore {
  struct Route {
    std::string method;
    HttpServer::PathMatcher path;
    // The bound of a whole body; streaming routes have none of the server's.
    std::size_t bodyLimit = 0;
    HttpServer::Handler handler;
    HttpServer::StreamingHandler streaming;
  };

  explicit ServerCore(const HttpServer::Options& options);

  // The route of `request`, with the path and the parts its route reads in request.matches.
  const Route& routeOf(HttpRequest& request) const;
  // A request whose body went to a file has been handled; called from its handler thread.
  void largeRequestDone();

  const HttpServer::Options options;
  std::vector<Route> routes;
  Route notFound;
  Holdings holdings;
  std::atomic<std::size_t> connections{0};
  std::atomic<std::size_t> fileReplies{0};
  // The requests whose bodies are arriving, and those past a share that are handled or wait for it.
  std::atomic<std::size_t> bodies{0};
  std::atomic<std::size_t> largeRequests{0};
  // The bytes of bodies read in all, as sent.
  std::atomic<std::uint64_t> bodyBytes{0};
  boost::asio::io_context io{1};
  // The handlers of requests, and of those whose bodies went past a share, which never hold the others
  // up. Emptied, their waiting tasks dropped, when the server stops; the owner thread's.
  std::optional<boost::asio::thread_pool> workers;
  std::optional<boost::asio::thread_pool> largeWorkers;
  // Where the bytes of bodies past their share, and of every streaming route's, are handed to their
  // sinks: the loop never writes a route's bytes to the disk.
  std::optional<boost::asio::thread_pool> writers;

  // The event loop's.
  boost::asio::steady_timer trimTimer{io};
  bool stopping = false;
  // Once stopping, when the replies still being written are given up.
  std::chrono::steady_clock::time_point stopDeadline;
  // The open connections waiting for a request, the one idle the longest first, and the others.
  std::list<Connection*> idle;
  std::list<Connection*> busy;
  TurnQueue turns;
  // Where every connection's reads land before its bytes go where they belong.
  std::array<char, kReadSize> readBuffer{};
};

// Serves `socket`, a new connection, until it closes.
void serveConnection(ServerCore& server, boost::asio::ip::tcp::socket socket);

}  // namespace tellovant::emulator

// One connection of the emulator's HTTP server, and what the connections share with their server.
//
// A session reads its requests one after the other, each within its deadlines and bounds, has its route
// answer on a handler thread and writes the reply. Who holds a request in which phase: the session, on
// the event loop, until its body ended (the body in the route's sink, in memory or in its file); then
// the handler task, which owns the request and the sink until it has made the reply, or is dropped
// unrun when the server stops; then the session again, until the reply is written. Every read gives the
// loop back after a bounded amount of work: a read of a request's head or of a body within its share
// once per event; past the share, a turn of the server's TurnQueue, which ends once a share's worth
// has been received. Everything here belongs to the event loop thread, but where a member says otherwise.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>

#include "emulator/src/body_spool.h"
#include "emulator/src/http_server.h"
#include "emulator/src/memory_budget.h"
#include "emulator/src/request_reader.h"
#include "emulator/src/turn_queue.h"

namespace tellovant::emulator {

class HttpSession;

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
  // The requests whose bodies are arriving, and those whose bodies went to files that are handled or
  // wait for it.
  std::atomic<std::size_t> bodies{0};
  std::atomic<std::size_t> largeRequests{0};
  // The bytes of bodies read in all, as sent.
  std::atomic<std::uint64_t> bodyBytes{0};
  boost::asio::io_context io{1};
  // The handlers of requests whose bodies stayed in memory, and of those whose bodies went to files:
  // these are few, and never hold the others up. Emptied, their waiting tasks dropped, when the server
  // stops; the owner thread's.
  std::optional<boost::asio::thread_pool> workers;
  std::optional<boost::asio::thread_pool> largeWorkers;

  // The event loop's.
  boost::asio::steady_timer trimTimer{io};
  bool stopping = false;
  // Once stopping, when the replies still being written are given up.
  std::chrono::steady_clock::time_point stopDeadline;
  // The open connections waiting for a request, the one idle the longest first, and the others.
  std::list<HttpSession*> idle;
  std::list<HttpSession*> busy;
  TurnQueue turns;
  // Where every connection's reads land before its bytes go where they belong.
  std::array<char, kReadSize> readBuffer{};
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(ServerCore& server, boost::asio::ip::tcp::socket socket);
  // Goes without closing when a handler of the loop threw on it: it leaves the lists all the same.
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  void start() { awaitRequest(); }
  // Closes the connection and drops what it holds.
  void close();
  // The server stops: a held-back reply goes out now, one being written goes on until the server's
  // stop deadline, and the others close.
  void stop();

 private:
  enum class Phase { kWaiting, kHead, kOpening, kBody, kHandling, kDelayed, kWriting, kLingering, kClosed };
  enum class Received { kBytes, kNone, kEnded };
  using Clock = std::chrono::steady_clock;
  using error_code = boost::system::error_code;

  const HttpServer::Options& options() const { return server_.options; }
  void enter(Phase phase);
  void setIdle(bool idle);
  void leaveServer();
  // Runs `onExpiry` at `deadline` (the stop deadline at the latest) unless set again or disarmed first.
  void arm(Clock::time_point deadline, void (HttpSession::*onExpiry)());
  void disarm();

  // Reading. receiveNow reads what the socket has at once; whenReadable waits on the loop for bytes.
  Received receiveNow();
  template <class Then>
  void whenReadable(Then then);
  void readMore(void (HttpSession::*next)());
  void awaitRequest();
  void beginRequest();
  void readHead();
  bool chargeHead(std::size_t held);
  void routeRequest();
  void opened(OutgoingReply reply, std::unique_ptr<BodySink> sink);
  void takeBody(std::unique_ptr<BodySink> sink);
  void readBody();
  bool askTurn();
  void endTurn();
  bool passBody();
  bool framingFits();
  void readEnded();
  void tooSlow();
  void refuse(int status, std::string reason);
  void endBody(bool complete);
  void handled(OutgoingReply reply);
  void sendDelayed();

  // Writing.
  void answer(HttpReply reply, bool close = false);
  void answer(OutgoingReply reply, bool close = false);
  void writeSome();
  void sendFile();
  void written();
  void linger();
  void drain();
  bool bodyRead() const;

  ServerCore& server_;
  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer timer_;
  std::uint64_t timerGeneration_ = 0;
  std::list<HttpSession*>::iterator place_;
  bool idle_ = false;
  Phase phase_ = Phase::kWaiting;
  std::size_t requests_ = 0;
  // The bytes received and not yet passed on, and what of the head (its bytes, its fields' copies, an
  // unfinished trailer) the budget holds.
  boost::beast::flat_buffer buffer_;
  Share headShare_;
  std::size_t fieldBytes_ = 0;
  std::optional<RequestReader> reader_;
  bool headOnly_ = false;
  bool expectsContinue_ = false;
  Clock::time_point requestDeadline_;
  std::size_t bodyLimit_ = 0;
  std::uint64_t bodyBytes_ = 0;
  std::unique_ptr<BodySink> sink_;
  // The body's spool while a route that takes it whole gathers it.
  const BodySpool* spool_ = nullptr;
  TurnQueue::Ticket ticket_;
  // The bytes received in the turn held.
  std::size_t turnBytes_ = 0;
  // The reply being written, and one a delay fault holds back.
  OutgoingReply outgoing_;
  OutgoingReply delayed_;
  bool closeAfterReply_ = false;
  std::optional<boost::beast::http::response<boost::beast::http::string_body>> response_;
  std::optional<boost::beast::http::serializer<false, boost::beast::http::string_body>> serializer_;
  // How far the reply's file has been sent, and whether it is being sent.
  std::uint64_t fileSent_ = 0;
  bool sendingFile_ = false;
  std::size_t lingered_ = 0;
};

}  // namespace tellovant::emulator

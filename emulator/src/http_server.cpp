#include "emulator/src/http_server.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>
#include <future>
#include <limits>
#include <list>
#include <stdexcept>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace tellovant::emulator {

namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;
using Clock = std::chrono::steady_clock;

// How long each step of writing a reply may wait for the client to take bytes.
constexpr std::chrono::milliseconds kWriteTimeout{5000};
// After a reply whose request body was left unread, how long and how much of the rest is read and
// dropped before the connection closes, so that closing does not reset the reply away.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 1024 * 1024;
// The most bytes one read takes from a connection.
constexpr std::size_t kReadSize = 16 * 1024;
// How long accepting pauses when the process has no file descriptor left.
constexpr std::chrono::milliseconds kAcceptPause{50};
// The most connections taken at once from the listen queue.
constexpr std::size_t kAcceptBatch = 64;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

const std::string* findHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

// Reads one request: its line and headers into `request`, its body into the sink set once the
// headers are read. Bytes go in through put, as for any parser of the library.
class RequestReader final : public http::basic_parser<true> {
 public:
  RequestReader(HttpRequest& request, std::size_t maxHeaderBytes) : request_(request) {
    header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(maxHeaderBytes, UINT32_MAX)));
    // The session bounds bodies by their bytes as sent. (No limit would be boost::none, which this
    // version of the library compares as smaller than any length.)
    body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  void setSink(BodySink* sink) { sink_ = sink; }
  // Whether the sink refused the body's bytes.
  bool refused() const { return refused_; }
  int httpVersion() const { return version_; }
  // The bytes of the request's target, its query included.
  std::size_t targetBytes() const { return targetBytes_; }

 private:
  void on_request_impl(http::verb, boost::beast::string_view method, boost::beast::string_view target, int version,
                       error_code&) override {
    request_.method = std::string(method);
    const std::string_view path(target.data(), target.size());
    request_.path = std::string(path.substr(0, path.find('?')));
    targetBytes_ = target.size();
    version_ = version;
  }
  void on_response_impl(int, boost::beast::string_view, int, error_code&) override {}
  void on_field_impl(http::field, boost::beast::string_view name, boost::beast::string_view value,
                     error_code&) override {
    request_.headers.emplace_back(std::string(name), std::string(value));
  }
  void on_header_impl(error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
  std::size_t on_body_impl(boost::beast::string_view body, error_code& ec) override { return take(body, ec); }
  void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view body, error_code& ec) override {
    return take(body, ec);
  }
  void on_finish_impl(error_code&) override {}

  std::size_t take(boost::beast::string_view body, error_code& ec) {
    if (sink_ == nullptr || !sink_->write(std::string_view(body.data(), body.size()))) {
      refused_ = true;
      ec = net::error::operation_aborted;
      return 0;
    }
    return body.size();
  }

  HttpRequest& request_;
  BodySink* sink_ = nullptr;
  bool refused_ = false;
  int version_ = 11;
  std::size_t targetBytes_ = 0;
};

// The heap bytes a string's buffer takes (none while its characters fit in the string itself).
std::size_t heapBytes(const std::string& text) {
  static const std::size_t inPlace = std::string().capacity();
  return text.capacity() > inPlace ? text.capacity() : 0;
}

// Runs a route's code, answering 500 for anything it throws.
template <class Result, class Function>
Result guarded(Function&& function) {
  try {
    return function();
  } catch (const std::exception& e) {
    return HttpReply::text(500, std::string("Internal error: ") + e.what());
  }
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  const std::string* value = findHeader(headers, name);
  return value != nullptr ? *value : std::string();
}

bool HttpRequest::hasHeader(std::string_view name) const { return findHeader(headers, name) != nullptr; }

HttpReply HttpReply::text(int status, std::string reason) {
  HttpReply reply;
  reply.status = status;
  reply.setContent(std::move(reason), "text/plain");
  return reply;
}

void HttpReply::setHeader(std::string name, std::string value) {
  for (auto& [key, current] : headers) {
    if (equalsIgnoringCase(key, name)) {
      current = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::move(name), std::move(value));
}

void HttpReply::setContent(std::string content, std::string contentType) {
  body = std::move(content);
  setHeader("Content-Type", std::move(contentType));
}

class HttpServer::Impl {
 public:
  class Session;

  struct Route {
    std::string method;
    PathMatcher path;
    // The bound of a whole body; streaming routes have none of the server's.
    std::size_t bodyLimit = std::numeric_limits<std::size_t>::max();
    Handler handler;
    StreamingHandler streaming;
  };

  explicit Impl(Options o) : options(o), workers(std::max<std::size_t>(o.handlerThreads, 1)) {
    notFound.bodyLimit = options.unroutedBodyBytes;
    notFound.handler = [](HttpRequest&) { return HttpReply::text(404, "Not found"); };
  }

  // The route of `request`, with the path and the parts its route reads in request.matches.
  const Route& routeOf(HttpRequest& request) const {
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

  // Accepts connections until the server stops.
  void accept();
  // Serves a new connection, or closes it when the connections are at their cap and none is idle.
  void serve(tcp::socket socket);
  // Closes the connection idle the longest; false when none is idle.
  bool closeOldestIdle();
  void stopAll();
  // Whether a body placed in `bytes` is a large one, kept out of the small bodies' share.
  bool isLarge(std::size_t bytes) const { return bytes > options.smallBodyBytes; }
  // The part of maxBodyMemory that large bodies may take.
  std::size_t largeShare() const { return options.maxBodyMemory - options.maxBodyMemory / kSmallShare; }
  // The most a body gathered whole for a route bounded at `routeLimit` may take: the most it could be
  // placed in.
  std::size_t wholeBodyLimit(std::size_t routeLimit) const {
    const std::size_t limit = std::min(routeLimit, options.maxBodyMemory);
    return isLarge(limit) ? std::max(options.smallBodyBytes, std::min(limit, largeShare())) : limit;
  }
  // Takes a place of `bytes` in the bodies' memory; false when it does not fit beside the others.
  bool takePlace(std::size_t bytes);
  // Gives a place of `bytes` back and lets the bodies waiting for one that fit now be read, the oldest
  // first.
  void givePlace(std::size_t bytes);
  // Counts a change of the bytes the bodies' buffers hold.
  void held(std::size_t added, std::size_t removed) {
    const std::size_t now = heldBodyBytes.load(std::memory_order_relaxed) + added - removed;
    heldBodyBytes.store(now, std::memory_order_relaxed);
    if (now > peakBodyBytes.load(std::memory_order_relaxed)) peakBodyBytes.store(now, std::memory_order_relaxed);
  }

  // The share of maxBodyMemory kept for small bodies: one part in this many.
  static constexpr std::size_t kSmallShare = 8;

  const Options options;
  std::vector<Route> routes;
  Route notFound;
  net::io_context io{1};
  net::thread_pool workers;
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread loop;
  std::atomic<bool> running{false};
  // The rest belongs to the event loop thread.
  bool stopping = false;
  // The open connections waiting for a request, the one idle the longest first, and the others.
  std::list<Session*> idle;
  std::list<Session*> busy;
  // The places taken by the bodies gathered whole, in all and by the large ones, and the connections
  // whose body waits for a place, the oldest first (they are busy too).
  std::size_t placed = 0;
  std::size_t placedLarge = 0;
  std::list<Session*> awaitingPlace;
  // What the bodies' buffers hold, and the most they held; written on the loop only.
  std::atomic<std::size_t> heldBodyBytes{0};
  std::atomic<std::size_t> peakBodyBytes{0};
};

// One connection: reads its requests one after the other, each within its deadlines, has the route
// answer and writes the reply. Lives on the event loop thread; its handlers keep it alive, and it is
// in the server's lists from its construction until it closes or goes.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket) : server_(server), socket_(std::move(socket)), timer_(server.io) {
    place_ = server_.busy.insert(server_.busy.end(), this);
  }
  // Goes without closing when a handler of the loop threw on it: it leaves the lists all the same.
  ~Session() {
    if (phase_ != Phase::kClosed) leaveServer();
  }

  void start() { awaitRequest(); }

  void close() {
    if (phase_ == Phase::kClosed) return;
    // A handler that runs owns the request; the body goes once it is done.
    const bool handlerRuns = phase_ == Phase::kOpening || phase_ == Phase::kHandling;
    phase_ = Phase::kClosed;
    disarm();
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    if (!handlerRuns) freeBody();
    leaveServer();
    sink_.reset();
  }

  // Reads the body that waits for a place, when it fits now; false otherwise.
  bool admitBody() {
    if (!server_.takePlace(placeNeeded_)) return false;
    bodyPlace_ = placeNeeded_;
    leavePlaceQueue();
    // Run from another connection's code: goes on from the loop.
    net::post(server_.io, [self = shared_from_this()] {
      if (self->phase_ == Phase::kAwaitingPlace) self->takeWholeBody();
    });
    return true;
  }

  // The server stops: a connection waiting for bytes closes, a held-back reply goes out now, and the
  // others close once their reply is written.
  void stop() {
    switch (phase_) {
      case Phase::kDelayed:
        return answer(std::move(delayed_));
      case Phase::kOpening:
      case Phase::kHandling:
      case Phase::kWriting:
        return;
      default:
        return close();
    }
  }

 private:
  enum class Phase {
    kWaiting,
    kHeaders,
    kOpening,
    kAwaitingBody,
    kAwaitingPlace,
    kBody,
    kHandling,
    kDelayed,
    kWriting,
    kLingering,
    kClosed
  };

  const Options& options() const { return server_.options; }

  // Leaves the server's lists and gives back the body's place and what its buffer held.
  void leaveServer() {
    (idle_ ? server_.idle : server_.busy).erase(place_);
    server_.held(0, std::exchange(bodyHeld_, 0));
    givePlace();
  }

  void leavePlaceQueue() {
    if (!queued_) return;
    server_.awaitingPlace.erase(queuePlace_);
    queued_ = false;
  }

  // Gives back the place the body took or waits for.
  void givePlace() {
    leavePlaceQueue();
    const std::size_t place = std::exchange(bodyPlace_, 0);
    if (place > 0) server_.givePlace(place);
  }

  // Frees the buffer of the body gathered whole (assigning an empty string would keep it).
  void freeBody() {
    std::string().swap(request_.body);
    countBody();
  }

  // Counts what the body's buffer holds now in place of what it held when last counted.
  void countBody() {
    const std::size_t now = heapBytes(request_.body);
    server_.held(now, std::exchange(bodyHeld_, now));
  }

  // Drops the body gathered whole and gives its place back.
  void dropBody() {
    freeBody();
    givePlace();
  }

  // Adds bytes of the body gathered whole. A body of a declared length gets its buffer, of that length,
  // with its first bytes (growing it as they come would copy it and fault its pages in again at each
  // step); a chunked one's buffer grows with its bytes, doubling, never past the body's place. A new
  // buffer is made at its size, as reserving on the string itself may double it past the place.
  void appendBody(std::string_view bytes) {
    std::string& body = request_.body;
    const std::size_t needed = body.size() + bytes.size();
    if (needed > body.capacity()) {
      const std::size_t doubled = std::max(2 * body.capacity(), kReadSize);
      std::string grown;
      grown.reserve(std::max(needed, reader_->content_length() ? bodyPlace_ : std::min(bodyPlace_, doubled)));
      // For a moment both buffers are held.
      server_.held(heapBytes(grown), 0);
      grown.append(body);
      body.swap(grown);
      server_.held(0, std::exchange(bodyHeld_, heapBytes(body)));
    }
    body.append(bytes);
  }

  // The body of a route that takes it whole, gathered in the request.
  class WholeBody final : public BodySink {
   public:
    WholeBody(Session& session, const Handler& handler) : session_(session), handler_(handler) {}

    bool write(std::string_view bytes) override {
      session_.appendBody(bytes);
      return true;
    }
    HttpReply finish(bool complete) override {
      return complete ? handler_(session_.request_) : HttpReply::text(400, "Unreadable request body");
    }

   private:
    Session& session_;
    const Handler& handler_;
  };

  void setIdle(bool idle) {
    if (idle_ == idle) return;
    auto& from = idle_ ? server_.idle : server_.busy;
    auto& to = idle ? server_.idle : server_.busy;
    to.splice(to.end(), from, place_);
    idle_ = idle;
  }

  // Runs `onExpiry` at `deadline` unless the timer is set again or disarmed first.
  void arm(Clock::time_point deadline, void (Session::*onExpiry)()) {
    const auto generation = ++timerGeneration_;
    timer_.expires_at(deadline);
    timer_.async_wait([self = shared_from_this(), generation, onExpiry](error_code ec) {
      if (ec || generation != self->timerGeneration_ || self->phase_ == Phase::kClosed) return;
      ((*self).*onExpiry)();
    });
  }
  void disarm() {
    ++timerGeneration_;
    timer_.cancel();
  }

  // Reads more bytes, then goes on with `next` unless the phase changed meanwhile.
  void readMore(void (Session::*next)()) {
    socket_.async_read_some(buffer_.prepare(kReadSize), [self = shared_from_this(), next, phase = phase_](
                                                             error_code ec, std::size_t bytes) {
      if (self->phase_ != phase) return;
      self->buffer_.commit(bytes);
      if (ec) return self->readEnded();
      ((*self).*next)();
    });
  }

  // Waits for the next request, as long as a new or a kept-alive connection may stay idle.
  void awaitRequest() {
    phase_ = Phase::kWaiting;
    reader_.reset();
    // Moved out, so that the buffers of the request that ended go with it.
    { const HttpRequest ended = std::move(request_); }
    request_ = HttpRequest();
    countBody();
    setIdle(true);
    if (buffer_.size() > 0) return beginRequest();
    buffer_.shrink_to_fit();
    arm(Clock::now() + (requests_ == 0 ? options().firstByteTimeout : options().keepAliveTimeout), &Session::close);
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::kWaiting) return;
      if (ec) return self->close();
      self->beginRequest();
    });
  }

  void beginRequest() {
    setIdle(false);
    phase_ = Phase::kHeaders;
    ++requests_;
    const auto now = Clock::now();
    requestDeadline_ = now + options().requestTimeout;
    arm(std::min(now + options().headerTimeout, requestDeadline_), &Session::close);
    bodyBytes_ = 0;
    reader_.emplace(request_, options().maxHeaderBytes);
    readHeaders();
  }

  void readHeaders() {
    if (buffer_.size() == 0) return readMore(&Session::readHeaders);
    error_code ec;
    buffer_.consume(reader_->put(buffer_.data(), ec));
    if (reader_->is_header_done()) return routeRequest();
    if (ec == http::error::need_more) return readMore(&Session::readHeaders);
    if (ec == http::error::header_limit) return close();
    answer(HttpReply::text(400, "Malformed request: " + ec.message()), true);
  }

  // The request's headers are read: refuses what no route may take, else has its route take it. A
  // request with neither a length nor chunks has no body.
  void routeRequest() {
    if (reader_->targetBytes() > options().maxTargetBytes) {
      return answer(HttpReply::text(414, "Request target too long"), true);
    }
    const std::string coding = request_.header("Content-Encoding");
    if (!coding.empty() && !equalsIgnoringCase(coding, "identity")) {
      return answer(HttpReply::text(415, "Content-Encoding is not accepted"), true);
    }
    const Route& route = server_.routeOf(request_);
    bodyLimit_ = route.streaming ? route.bodyLimit : server_.wholeBodyLimit(route.bodyLimit);
    const auto declared = reader_->content_length();
    if (declared && *declared > bodyLimit_) return answer(HttpReply::text(413, "Request body too large"), true);
    if (!route.streaming) {
      route_ = &route;
      placeNeeded_ = bodyRead() ? 0 : declared.value_or(bodyLimit_);
      if (placeNeeded_ == 0 || buffer_.size() > 0 || expectsContinue()) return askForPlace();
      return awaitBody();
    }

    phase_ = Phase::kOpening;
    disarm();
    net::post(server_.workers, [self = shared_from_this(), &route]() mutable {
      Answer opened = guarded<Answer>([&] { return route.streaming(self->request_); });
      Session& session = *self;
      net::post(session.server_.io, [self = std::move(self), opened = std::move(opened)]() mutable {
        self->opened(std::move(opened));
      });
    });
  }

  // A body that has not begun to arrive takes no place: waits for its first bytes, within the
  // request's time, holding no buffer meanwhile.
  void awaitBody() {
    phase_ = Phase::kAwaitingBody;
    buffer_.shrink_to_fit();
    arm(requestDeadline_, &Session::tooSlow);
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::kAwaitingBody) return;
      if (ec) return self->close();
      self->askForPlace();
    });
  }

  // Reads the body once it has a place.
  void askForPlace() {
    if (!server_.takePlace(placeNeeded_)) return awaitPlace();
    bodyPlace_ = placeNeeded_;
    takeWholeBody();
  }

  // Reads nothing more until the body's place fits, within the request's time.
  void awaitPlace() {
    phase_ = Phase::kAwaitingPlace;
    queuePlace_ = server_.awaitingPlace.insert(server_.awaitingPlace.end(), this);
    queued_ = true;
    arm(requestDeadline_, &Session::tooSlow);
  }

  void takeWholeBody() { takeBody(std::make_unique<WholeBody>(*this, route_->handler)); }

  bool expectsContinue() const { return equalsIgnoringCase(request_.header("Expect"), "100-continue"); }

  void opened(Answer opened) {
    if (phase_ != Phase::kOpening) return;
    if (auto* reply = std::get_if<HttpReply>(&opened)) return answer(std::move(*reply));
    if (server_.stopping) return close();
    takeBody(std::move(std::get<std::unique_ptr<BodySink>>(opened)));
  }

  void takeBody(std::unique_ptr<BodySink> sink) {
    sink_ = std::move(sink);
    reader_->setSink(sink_.get());
    phase_ = Phase::kBody;
    arm(requestDeadline_, &Session::tooSlow);
    if (!bodyRead() && expectsContinue()) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      net::async_write(socket_, net::buffer(kContinue.data(), kContinue.size()),
                       [self = shared_from_this()](error_code ec, std::size_t) {
                         if (self->phase_ != Phase::kBody) return;
                         if (ec) return self->close();
                         self->readBody();
                       });
      return;
    }
    readBody();
  }

  // Passes the body's bytes to the sink, counting them as sent, framing included.
  void readBody() {
    while (true) {
      if (reader_->is_done()) return endBody(true);
      const std::size_t window = std::min(buffer_.size(), bodyLimit_ - bodyBytes_);
      if (window == 0) {
        if (buffer_.size() > 0) return refuse(413, "Request body too large");
        return readMore(&Session::readBody);
      }
      error_code ec;
      const std::size_t used = reader_->put(net::const_buffer(buffer_.data().data(), window), ec);
      buffer_.consume(used);
      bodyBytes_ += used;
      if (reader_->refused()) return endBody(false);
      if (reader_->is_done()) return endBody(true);
      if (ec && ec != http::error::need_more) return endBody(false);
      if (buffer_.size() > bodyLimit_ - bodyBytes_) return refuse(413, "Request body too large");
      if (used == 0) return readMore(&Session::readBody);
    }
  }

  // The connection ended or failed while a request was read.
  void readEnded() {
    if (phase_ == Phase::kBody) return endBody(false);
    close();
  }

  void tooSlow() { refuse(408, "The request did not arrive in time"); }

  // Refuses the request whose body is being read, whatever its route made of the part read.
  void refuse(int status, std::string reason) {
    error_code ignored;
    socket_.cancel(ignored);
    sink_.reset();
    dropBody();
    answer(HttpReply::text(status, std::move(reason)), true);
  }

  // The body ended, whole or not: the route answers on a worker.
  void endBody(bool complete) {
    disarm();
    phase_ = Phase::kHandling;
    net::post(server_.workers, [self = shared_from_this(), sink = std::move(sink_), complete]() mutable {
      HttpReply reply = guarded<HttpReply>([&] { return sink->finish(complete); });
      sink.reset();
      Session& session = *self;
      net::post(session.server_.io, [self = std::move(self), reply = std::move(reply)]() mutable {
        self->handled(std::move(reply));
      });
    });
  }

  void handled(HttpReply reply) {
    if (phase_ != Phase::kHandling) return;
    // The route is done with the body.
    dropBody();
    if (reply.delay.count() <= 0 || server_.stopping) return answer(std::move(reply));
    phase_ = Phase::kDelayed;
    delayed_ = std::move(reply);
    arm(Clock::now() + delayed_.delay, &Session::sendDelayed);
  }

  void sendDelayed() { answer(std::move(delayed_)); }

  // Whether the request has been read to its end, so that the next one may follow on the connection.
  bool bodyRead() const { return reader_ && reader_->is_done() && !reader_->refused(); }

  // Writes `reply`; the connection closes after it when `close`, when the request's body was left
  // unread, when the client asked or when the server stops.
  void answer(HttpReply reply, bool close = false) {
    phase_ = Phase::kWriting;
    closeAfterReply_ = closeAfterReply_ || close || !bodyRead() || !reader_->keep_alive();
    // These statuses carry no body.
    if (reply.status < 200 || reply.status == 204 || reply.status == 304) reply.body.clear();
    response_.emplace();
    response_->version(reader_ ? reader_->httpVersion() : 11);
    response_->result(static_cast<unsigned>(reply.status));
    for (auto& [name, value] : reply.headers) response_->insert(name, value);
    if (request_.method == "HEAD") {
      response_->content_length(reply.body.size());
    } else {
      response_->body() = std::move(reply.body);
      response_->prepare_payload();
    }
    response_->keep_alive(!closeAfterReply_ && !server_.stopping);
    serializer_.emplace(*response_);
    writeSome();
  }

  void writeSome() {
    arm(Clock::now() + kWriteTimeout, &Session::close);
    http::async_write_some(socket_, *serializer_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (self->phase_ != Phase::kWriting) return;
      if (ec) return self->close();
      if (!self->serializer_->is_done()) return self->writeSome();
      self->written();
    });
  }

  void written() {
    serializer_.reset();
    response_.reset();
    if (server_.stopping) return close();
    if (!closeAfterReply_) return awaitRequest();
    if (bodyRead()) return close();
    linger();
  }

  // Ends sending and drops what the client still sends, for a while, before closing.
  void linger() {
    phase_ = Phase::kLingering;
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(Clock::now() + kLingerTime, &Session::close);
    buffer_.clear();
    drain();
  }

  void drain() {
    socket_.async_read_some(buffer_.prepare(kReadSize), [self = shared_from_this()](error_code ec, std::size_t bytes) {
      if (self->phase_ != Phase::kLingering) return;
      self->lingered_ += bytes;
      if (ec || self->lingered_ > kLingerBytes) return self->close();
      self->drain();
    });
  }

  Impl& server_;
  tcp::socket socket_;
  net::steady_timer timer_;
  std::uint64_t timerGeneration_ = 0;
  std::list<Session*>::iterator place_;
  bool idle_ = false;
  Phase phase_ = Phase::kWaiting;
  std::size_t requests_ = 0;
  boost::beast::flat_buffer buffer_;
  HttpRequest request_;
  std::optional<RequestReader> reader_;
  Clock::time_point requestDeadline_;
  const Route* route_ = nullptr;
  std::size_t bodyLimit_ = 0;
  // The place a body gathered whole needs, the place it holds (all of it, or none), and the heap bytes
  // its buffer held when last counted.
  std::size_t placeNeeded_ = 0;
  std::size_t bodyPlace_ = 0;
  std::size_t bodyHeld_ = 0;
  // Its place among the connections whose body waits for a place, while it is there.
  std::list<Session*>::iterator queuePlace_;
  bool queued_ = false;
  std::size_t bodyBytes_ = 0;
  std::unique_ptr<BodySink> sink_;
  HttpReply delayed_;
  bool closeAfterReply_ = false;
  std::optional<http::response<http::string_body>> response_;
  std::optional<http::serializer<false, http::string_body>> serializer_;
  std::size_t lingered_ = 0;
};

void HttpServer::Impl::accept() {
  acceptor.async_accept([this](error_code ec, tcp::socket socket) {
    if (stopping) return;
    if (ec) {
      // Out of file descriptors, most likely: an idle connection makes room, else accepting pauses.
      if (!closeOldestIdle()) {
        acceptPause.expires_after(kAcceptPause);
        acceptPause.async_wait([this](error_code waited) {
          if (!waited && !stopping) accept();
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
  if (idle.size() + busy.size() >= options.maxConnections && !closeOldestIdle()) {
    socket.close(ignored);
    return;
  }
  socket.set_option(tcp::no_delay(true), ignored);
  std::make_shared<Session>(*this, std::move(socket))->start();
}

bool HttpServer::Impl::takePlace(std::size_t bytes) {
  const bool large = isLarge(bytes);
  if (bytes > options.maxBodyMemory - placed || (large && bytes > largeShare() - placedLarge)) return false;
  placed += bytes;
  if (large) placedLarge += bytes;
  return true;
}

void HttpServer::Impl::givePlace(std::size_t bytes) {
  placed -= bytes;
  if (isLarge(bytes)) placedLarge -= bytes;
  for (auto next = awaitingPlace.begin(); next != awaitingPlace.end() && placed < options.maxBodyMemory;) {
    // Only the admitted one leaves the queue.
    Session* session = *next++;
    session->admitBody();
  }
}

bool HttpServer::Impl::closeOldestIdle() {
  if (idle.empty()) return false;
  idle.front()->close();
  return true;
}

void HttpServer::Impl::stopAll() {
  stopping = true;
  error_code ignored;
  acceptor.close(ignored);
  acceptPause.cancel();
  std::vector<Session*> sessions(idle.begin(), idle.end());
  sessions.insert(sessions.end(), busy.begin(), busy.end());
  for (Session* session : sessions) session->stop();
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
  impl_->routes.push_back({std::move(method), std::move(path), bodyLimit, std::move(handler), nullptr});
}

void HttpServer::addStreamingRoute(std::string method, PathMatcher path, StreamingHandler handler) {
  impl_->routes.push_back(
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
  try {
    tcp::resolver resolver(impl_->io);
    const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service);
    const tcp::endpoint endpoint = *endpoints.begin();
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol());
    // Address reuse only: port reuse would let a second server share a port that is taken.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(impl_->options.listenBacklog);
    // The connections that wait are taken in turn without waiting for the next.
    acceptor.non_blocking(true);
  } catch (const boost::system::system_error& e) {
    error_code ignored;
    impl_->acceptor.close(ignored);
    throw std::runtime_error("cannot listen on " + where + ": " + e.code().message());
  }
  const int bound = impl_->acceptor.local_endpoint().port();
  impl_->work.emplace(impl_->io.get_executor());
  impl_->accept();
  impl_->loop = std::thread([this] {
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
  std::promise<void> stopped;
  net::post(impl_->io, [this, &stopped] {
    impl_->stopAll();
    stopped.set_value();
  });
  stopped.get_future().wait();
  // Handlers that run post their replies to the loop, which writes them and closes their connections.
  impl_->workers.join();
  impl_->work.reset();
  impl_->loop.join();
}

bool HttpServer::isRunning() const { return impl_->running; }

HttpServer::BodyMemory HttpServer::bodyMemory() const {
  return {impl_->heldBodyBytes.load(std::memory_order_relaxed), impl_->peakBodyBytes.load(std::memory_order_relaxed)};
}

}  // namespace tellovant::emulator

#include "emulator/src/http_session.h"

#include <sys/sendfile.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <string_view>
#include <utility>
#include <variant>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "emulator/src/body_spool.h"
#include "emulator/src/request_reader.h"

namespace tellovant::emulator {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;

namespace {

// After a reply whose request body was left unread, how long and how much of the rest is read and
// dropped before the connection closes, so that closing does not reset the reply away.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 1024 * 1024;
// The most bytes of a file sent to one connection in a turn of the loop, so that the others get theirs.
constexpr std::size_t kFileTurnBytes = 256 * 1024;
constexpr const char* kHeadTooLarge = "Request header fields too large for the server's memory now";

// Runs a route's code, answering 500 for anything it throws.
template <class Result, class Function>
Result guarded(Function&& function) {
  try {
    return function();
  } catch (const std::exception& e) {
    return HttpReply::text(500, std::string("Internal error: ") + e.what());
  }
}

// The body of a route that takes it whole, gathered in a spool as it arrives, then handed to the
// route's handler in its request.
class WholeBody final : public BodySink {
 public:
  WholeBody(Holdings& holdings, const HttpServer::Handler& handler, HttpRequest request)
      : spool_(holdings), handler_(handler), request_(std::move(request)) {}

  bool write(std::string_view bytes) override { return spool_.append(bytes); }
  HttpReply finish(bool complete) override {
    if (!spool_.failure().empty()) {
      return HttpReply::text(507, "The request body could not be stored: " + spool_.failure());
    }
    if (!complete) return HttpReply::text(400, "Unreadable request body");
    request_.body = spool_.take();
    return handler_(request_);
  }

 private:
  BodySpool spool_;
  const HttpServer::Handler& handler_;
  HttpRequest request_;
};

// Takes a body's bytes for a sink that takes them off the loop.
struct Gathered final : BodySink {
  bool write(std::string_view more) override {
    bytes.append(more);
    return true;
  }
  HttpReply finish(bool) override { return {}; }
  std::string bytes;
};

}  // namespace

// Its pending operations and its handler task keep a session alive; it is in the server's lists from
// its construction until it closes or goes.
class HttpSession final : public Connection,
                          public TurnQueue::Ticket,
                          public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(ServerCore& server, tcp::socket socket)
      : server_(server), socket_(std::move(socket)), timer_(server.io), headShare_(server.holdings.memory),
        gatheredShare_(server.holdings.memory) {
    place_ = server_.busy.insert(server_.busy.end(), this);
    ++server_.connections;
    // Reads and file replies take what the socket has at once, and wait on the loop for the rest.
    error_code ignored;
    socket_.non_blocking(true, ignored);
  }

  // Goes without closing when a handler of the loop threw on it: it leaves the lists all the same.
  ~HttpSession() {
    if (phase_ == Phase::kClosed) return;
    enter(Phase::kClosed);
    leaveServer();
  }

  void close() override {
    if (phase_ == Phase::kClosed) return;
    enter(Phase::kClosed);
    disarm();
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    leaveServer();
  }

  void stop() override {
    if (phase_ == Phase::kDelayed) return answer(std::move(delayed_));
    if (phase_ != Phase::kWriting) close();
  }

  void start() { awaitRequest(); }

 private:
  enum class Phase { kWaiting, kHead, kBody, kHandling, kDelayed, kWriting, kLingering, kClosed };
  enum class Received { kBytes, kNone, kEnded };
  using Clock = std::chrono::steady_clock;
  using error_code = boost::system::error_code;

  const HttpServer::Options& options() const { return server_.options; }

  // Moves the connection on to `phase`, counting the requests whose bodies are arriving. A body that
  // ends, whole or not, gives its turn up.
  void enter(Phase phase) {
    if (phase_ == Phase::kBody) {
      --server_.bodies;
      server_.turns.release(*this);
    }
    if (phase == Phase::kBody) ++server_.bodies;
    phase_ = phase;
  }

  void setIdle(bool idle) {
    if (idle_ == idle) return;
    auto& from = idle_ ? server_.idle : server_.busy;
    auto& to = idle ? server_.idle : server_.busy;
    to.splice(to.end(), from, place_);
    idle_ = idle;
  }

  // Leaves the server's lists and gives back what the connection holds, an arriving body's sink too.
  void leaveServer() {
    (idle_ ? server_.idle : server_.busy).erase(place_);
    --server_.connections;
    if (std::exchange(sendingFile_, false)) --server_.fileReplies;
    dropBody();
    headShare_.release();
    outgoing_ = OutgoingReply();
    delayed_ = OutgoingReply();
  }

  void arm(Clock::time_point deadline, void (HttpSession::*onExpiry)()) {
    if (server_.stopping) deadline = std::min(deadline, server_.stopDeadline);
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

  Received receiveNow() {
    auto& landed = server_.readBuffer;
    error_code ec;
    const std::size_t bytes = socket_.read_some(net::buffer(landed), ec);
    if (ec == net::error::would_block || ec == net::error::try_again) return Received::kNone;
    if (ec) return Received::kEnded;
    buffer_.commit(net::buffer_copy(buffer_.prepare(bytes), net::buffer(landed.data(), bytes)));
    turnBytes_ += bytes;
    return Received::kBytes;
  }

  // Waits on the loop until the client sends, then goes on with `then` unless the phase changed
  // meanwhile. The connection keeps no buffer of its own while it waits with none of its bytes left.
  template <class Then>
  void whenReadable(Then then) {
    if (buffer_.size() == 0) buffer_.shrink_to_fit();
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this(), then, phase = phase_](error_code ec) {
      if (self->phase_ != phase) return;
      if (ec) return self->readEnded();
      then(*self);
    });
  }

  // Reads what the client sends, once it sends, and goes on with `next`: one read an event of the loop.
  void readMore(void (HttpSession::*next)()) {
    whenReadable([next](HttpSession& session) {
      const Received received = session.receiveNow();
      if (received == Received::kBytes) return (session.*next)();
      if (received == Received::kNone) return session.readMore(next);
      session.readEnded();
    });
  }

  // Waits for the next request, as long as a new or a kept-alive connection may stay idle. Its bytes are
  // often there already (a new connection's client sends at once): they are read now.
  void awaitRequest() {
    enter(Phase::kWaiting);
    reader_.reset();
    headShare_.set(0);
    setIdle(true);
    if (buffer_.size() == 0 && receiveNow() == Received::kEnded) return close();
    if (buffer_.size() > 0) return beginRequest();
    arm(Clock::now() + (requests_ == 0 ? options().firstByteTimeout : options().keepAliveTimeout), &HttpSession::close);
    readMore(&HttpSession::beginRequest);
  }

  void beginRequest() {
    setIdle(false);
    enter(Phase::kHead);
    ++requests_;
    const auto now = Clock::now();
    requestDeadline_ = now + options().requestTimeout;
    arm(std::min(now + options().headerTimeout, requestDeadline_), &HttpSession::close);
    headOnly_ = false;
    bodyBytes_ = 0;
    fieldBytes_ = 0;
    reader_.emplace(options().maxHeaderBytes);
    readHead();
  }

  void readHead() {
    if (buffer_.size() > 0) {
      error_code ec;
      buffer_.consume(reader_->put(buffer_.data(), ec));
      if (reader_->tooManyFields()) return answer(HttpReply::text(431, "Too many header fields"), true);
      if (reader_->is_header_done()) {
        // The buffer keeps only the bytes that followed the head; the budget holds what the copies of its
        // fields take past the allowance until the request ends.
        buffer_.shrink_to_fit();
        fieldBytes_ = reader_->headBytes();
        if (!chargeHead(fieldBytes_)) return answer(HttpReply::text(431, kHeadTooLarge), true);
        return routeRequest();
      }
      if (ec == http::error::header_limit) return close();
      if (ec != http::error::need_more) return answer(HttpReply::text(400, "Malformed request: " + ec.message()), true);
    }
    // What a head holds past its allowance is charged while it arrives.
    if (buffer_.size() == 0) buffer_.shrink_to_fit();
    if (!chargeHead(buffer_.capacity())) return answer(HttpReply::text(431, kHeadTooLarge), true);
    readMore(&HttpSession::readHead);
  }

  bool chargeHead(std::size_t held) {
    return headShare_.set(held > HttpServer::kHeadAllowance ? held - HttpServer::kHeadAllowance : 0);
  }

  // The request's head is read: refuses what no route may take, else has its route take the request. A
  // request with neither a length nor chunks has no body.
  void routeRequest() {
    HttpRequest& request = reader_->request();
    if (reader_->targetBytes() > options().maxTargetBytes) {
      return answer(HttpReply::text(414, "Request target too long"), true);
    }
    const std::string coding = request.header("Content-Encoding");
    if (!coding.empty() && !boost::beast::iequals(coding, "identity")) {
      return answer(HttpReply::text(415, "Content-Encoding is not accepted"), true);
    }
    headOnly_ = request.method == "HEAD";
    expectsContinue_ = boost::beast::iequals(request.header("Expect"), "100-continue");
    const ServerCore::Route& route = server_.routeOf(request);
    bodyLimit_ = route.bodyLimit;
    const auto declared = reader_->content_length();
    if (declared && *declared > bodyLimit_) return answer(HttpReply::text(413, "Request body too large"), true);
    if (!route.streaming) {
      return takeBody(std::make_unique<WholeBody>(server_.holdings, route.handler, std::move(request)), true);
    }
    // A streaming route opens its sink here, as it waits for nothing but the disk.
    HttpServer::Answer opened = guarded<HttpServer::Answer>([&] { return route.streaming(request); });
    if (auto* refusal = std::get_if<HttpReply>(&opened)) return answer(outgoing(std::move(*refusal), server_.holdings));
    takeBody(std::move(std::get<std::unique_ptr<BodySink>>(opened)));
  }

  void takeBody(std::unique_ptr<BodySink> sink, bool whole = false) {
    sink_ = std::move(sink);
    wholeBody_ = whole;
    enter(Phase::kBody);
    arm(requestDeadline_, &HttpSession::tooSlow);
    if (expectsContinue_ && !reader_->is_done()) {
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

  // Passes the body's bytes on and reads more of them: a read an event of the loop while the body is
  // within the connection's share; past it, in a turn, until a share's worth has been received in the
  // turn or the client has nothing more just now. Bytes gathered for a writer thread are written once a
  // share's worth is there and before the connection waits for more; a turn lasts through its write.
  void readBody() {
    const std::size_t share = options().connectionBufferBytes;
    while (passBody()) {
      if (gathered_.bytes.size() >= share || !gatheredShare_.set(heapBytes(gathered_.bytes))) return writeGathered();
      if (bodyBytes_ < share) return gathered_.bytes.empty() ? readMore(&HttpSession::readBody) : writeGathered();
      if (!held() && !askTurn()) return;
      if (turnBytes_ >= share) return endTurn();
      const Received received = receiveNow();
      if (received == Received::kEnded) return readEnded();
      if (received == Received::kNone) {
        if (!gathered_.bytes.empty()) return writeGathered();
        server_.turns.release(*this);
        return whenReadable([](HttpSession& session) { session.readBody(); });
      }
    }
  }

  // Has a writer thread hand the gathered bytes to the sink, which the task keeps while it writes; the
  // body is read on once they are written.
  void writeGathered() {
    auto write = [self = shared_from_this(), sink = sink_, bytes = std::exchange(gathered_.bytes, {}),
                  held = std::exchange(gatheredShare_, Share(server_.holdings.memory))]() mutable {
      const bool taken = sink->write(bytes);
      ServerCore& server = self->server_;
      net::post(server.io, [self = std::move(self), taken] {
        if (self->phase_ != Phase::kBody) return;
        if (!taken) return self->endBody(false);
        self->readBody();
      });
    };
    net::post(*server_.writers, std::move(write));
  }

  // A turn used up is given up once the loop has served the other connections' events, so that it reads
  // only a few bodies between any two of them; the connection then waits for bytes to ask again.
  void endTurn() {
    net::post(server_.io, [self = shared_from_this()] {
      if (self->phase_ != Phase::kBody || !self->held()) return;
      self->server_.turns.release(*self);
      self->whenReadable([](HttpSession& session) { session.readBody(); });
    });
  }

  // Takes a turn when one is free and nobody waits for one (true), else waits for one: the body is read
  // on once it is given.
  bool askTurn() {
    turnBytes_ = 0;
    return server_.turns.ask(*this);
  }

  void granted() override {
    net::post(server_.io, [self = shared_from_this()] {
      if (self->phase_ == Phase::kBody && self->held()) self->readBody();
    });
  }

  // Hands the body's bytes the connection holds to the sink, counting them as sent, framing included.
  // False once the request has ended, whole or not, or been refused.
  bool passBody() {
    while (!reader_->is_done() && buffer_.size() > 0) {
      const std::size_t window = std::min<std::uint64_t>(buffer_.size(), bodyLimit_ - bodyBytes_);
      if (window == 0) return refuse(413, "Request body too large"), false;
      // A whole body takes its share in memory on the loop; its further bytes, and a streaming
      // route's, gather for a writer thread.
      const bool inShare = wholeBody_ && bodyBytes_ + window <= options().connectionBufferBytes;
      reader_->setSink(inShare ? sink_.get() : &gathered_);
      error_code ec;
      const std::size_t used = reader_->put(net::const_buffer(buffer_.data().data(), window), ec);
      buffer_.consume(used);
      bodyBytes_ += used;
      server_.bodyBytes.fetch_add(used, std::memory_order_relaxed);
      if (reader_->refused() || (ec && ec != http::error::need_more)) return endBody(false), false;
      if (used == 0) {
        if (buffer_.size() > window) return refuse(413, "Request body too large"), false;
        return framingFits();
      }
    }
    if (!reader_->is_done()) return true;
    endBody(true);
    return false;
  }

  // The parser waits for the end of a chunk's size line or of the trailer section, which the connection
  // holds meanwhile: within its limit, and charged to the budget past the head's allowance, as a head is.
  bool framingFits() {
    const std::string_view pending(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    const bool trailer = RequestReader::inTrailer(pending);
    if (pending.size() > (trailer ? options().maxHeaderBytes : RequestReader::kMaxChunkLineBytes)) {
      return refuse(400, trailer ? "Trailer section too long" : "Chunk line too long"), false;
    }
    if (!chargeHead(fieldBytes_ + pending.size())) return refuse(431, kHeadTooLarge), false;
    return true;
  }

  void readEnded() {
    if (phase_ == Phase::kBody) return endBody(false);
    close();
  }

  void tooSlow() { refuse(408, "The request did not arrive in time"); }

  // Refuses the request whose body is being read, whatever its route made of the part read.
  void refuse(int status, std::string reason) {
    error_code ignored;
    socket_.cancel(ignored);
    dropBody();
    answer(HttpReply::text(status, std::move(reason)), true);
  }

  // Drops the body's sink, which a writer thread may still hold for a moment, and its gathered bytes.
  void dropBody() {
    sink_.reset();
    std::string().swap(gathered_.bytes);
    gatheredShare_.set(0);
  }

  // The body ended, whole or not: the route answers on a handler thread, whose task owns the sink (with
  // the request and its body) from now on. A body past the share is handled by the threads for those.
  void endBody(bool complete) {
    disarm();
    const bool large = bodyBytes_ > options().connectionBufferBytes;
    enter(Phase::kHandling);
    if (large) ++server_.largeRequests;
    auto handle = [self = shared_from_this(), sink = std::move(sink_), bytes = std::exchange(gathered_.bytes, {}),
                   held = std::exchange(gatheredShare_, Share(server_.holdings.memory)), complete, large]() mutable {
      // The bytes still gathered go first; the sink tells what it made of them.
      const bool taken = bytes.empty() || sink->write(bytes);
      HttpReply made = guarded<HttpReply>([&] { return sink->finish(complete && taken); });
      OutgoingReply reply = outgoing(std::move(made), self->server_.holdings);
      sink.reset();
      if (large) self->server_.largeRequestDone();
      ServerCore& server = self->server_;
      net::post(server.io,
                [self = std::move(self), reply = std::move(reply)]() mutable { self->handled(std::move(reply)); });
    };
    net::post(large ? *server_.largeWorkers : *server_.workers, std::move(handle));
  }

  void handled(OutgoingReply reply) {
    if (phase_ != Phase::kHandling) return;
    if (reply.reply.delay.count() <= 0 || server_.stopping) return answer(std::move(reply));
    enter(Phase::kDelayed);
    delayed_ = std::move(reply);
    arm(Clock::now() + delayed_.reply.delay, &HttpSession::sendDelayed);
  }

  void sendDelayed() { answer(std::move(delayed_)); }

  // Whether the request has been read to its end, so that the next one may follow on the connection.
  bool bodyRead() const { return reader_ && reader_->is_done() && !reader_->refused(); }

  // A reply of the server's own: a short text, held in memory outside the budget.
  void answer(HttpReply reply, bool close = false) { answer(OutgoingReply{std::move(reply), {}, {}}, close); }

  // Writes the reply, then closes the connection when `close`, when the request's body was left unread,
  // when the client asked or when the server stops. What the reply holds goes once it is written.
  void answer(OutgoingReply reply, bool close = false) {
    enter(Phase::kWriting);
    closeAfterReply_ = closeAfterReply_ || close || !bodyRead() || !reader_->keep_alive();
    outgoing_ = std::move(reply);
    HttpReply& out = outgoing_.reply;
    response_.emplace();
    response_->version(reader_ ? reader_->httpVersion() : 11);
    response_->result(static_cast<unsigned>(out.status));
    for (auto& [name, value] : out.headers) response_->insert(name, value);
    // These statuses carry no body; a HEAD request's reply tells its length only, and a file's body goes
    // out after the head.
    if (out.status < 200 || out.status == 204 || out.status == 304) {
      out.body.clear();
      out.file.reset();
    }
    response_->body() = std::move(out.body);
    response_->prepare_payload();
    if (out.file) response_->content_length(out.file->size());
    if (headOnly_) response_->body().clear();
    response_->keep_alive(!closeAfterReply_ && !server_.stopping);
    serializer_.emplace(*response_);
    sendingFile_ = out.file && !headOnly_;
    if (sendingFile_) ++server_.fileReplies;
    writeSome();
  }

  void writeSome() {
    arm(Clock::now() + options().writeTimeout, &HttpSession::close);
    http::async_write_some(socket_, *serializer_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (self->phase_ != Phase::kWriting) return;
      if (ec) return self->close();
      if (!self->serializer_->is_done()) return self->writeSome();
      if (self->sendingFile_) return self->sendFile();
      self->written();
    });
  }

  // Sends the reply's file from where it got to, at most kFileTurnBytes a turn of the loop and without a
  // copy, then waits on the loop until the client takes more.
  void sendFile() {
    const FileContent& file = *outgoing_.reply.file;
    if (fileSent_ < file.size()) {
      auto offset = static_cast<off_t>(fileSent_);
      const ssize_t count = ::sendfile(socket_.native_handle(), file.descriptor(), &offset,
                                       std::min<std::uint64_t>(file.size() - fileSent_, kFileTurnBytes));
      if (count > 0) fileSent_ += static_cast<std::uint64_t>(count);
      // The connection failed, or the file ended before its size: the reply cannot go out whole.
      if (count == 0 || (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return close();
    }
    if (fileSent_ == file.size()) return written();
    arm(Clock::now() + options().writeTimeout, &HttpSession::close);
    socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::kWriting) return;
      if (ec) return self->close();
      self->sendFile();
    });
  }

  void written() {
    if (std::exchange(sendingFile_, false)) --server_.fileReplies;
    fileSent_ = 0;
    serializer_.reset();
    response_.reset();
    outgoing_ = OutgoingReply();
    if (server_.stopping) return close();
    if (!closeAfterReply_) return awaitRequest();
    if (bodyRead()) return close();
    linger();
  }

  // Ends sending and drops what the client still sends, for a while, before closing.
  void linger() {
    enter(Phase::kLingering);
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    arm(Clock::now() + kLingerTime, &HttpSession::close);
    drain();
  }

  void drain() {
    lingered_ += buffer_.size();
    buffer_.clear();
    if (lingered_ > kLingerBytes) return close();
    readMore(&HttpSession::drain);
  }

  ServerCore& server_;
  boost::asio::ip::tcp::socket socket_;
  boost::asio::steady_timer timer_;
  std::uint64_t timerGeneration_ = 0;
  std::list<Connection*>::iterator place_;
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
  // The body's sink, shared with a writer thread's task while it writes to it, and the bytes gathered
  // for it there, charged to the budget.
  std::shared_ptr<BodySink> sink_;
  bool wholeBody_ = false;
  Gathered gathered_;
  Share gatheredShare_;
  // The bytes received in the turn held.
  std::size_t turnBytes_ = 0;
  // The reply being written, and one a delay fault holds back.
  OutgoingReply outgoing_;
  OutgoingReply delayed_;
  bool closeAfterReply_ = false;
  std::optional<http::response<http::string_body>> response_;
  std::optional<http::serializer<false, http::string_body>> serializer_;
  // Whether the reply's file is being sent, and how far.
  bool sendingFile_ = false;
  std::uint64_t fileSent_ = 0;
  std::size_t lingered_ = 0;
};

void serveConnection(ServerCore& server, tcp::socket socket) {
  std::make_shared<HttpSession>(server, std::move(socket))->start();
}

}  // namespace tellovant::emulator

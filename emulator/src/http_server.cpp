#include "emulator/src/http_server.h"

#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <future>
#include <limits>
#include <list>
#include <optional>
#include <stdexcept>
#include <system_error>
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

// After a reply whose request body was left unread, how long and how much of the rest is read and
// dropped before the connection closes, so that closing does not reset the reply away.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 1024 * 1024;
// The most bytes one read takes from a connection, into the loop's buffer.
constexpr std::size_t kReadSize = 16 * 1024;
// The most bytes of a file sent to one connection in a turn of the loop, so that the others get theirs.
constexpr std::size_t kFileTurnBytes = 256 * 1024;
// How long the handlers of requests whose bodies went to files stay without work before the memory
// they took goes back to the system.
constexpr std::chrono::milliseconds kTrimDelay{1000};
// How long accepting pauses when the process has no file descriptor left.
constexpr std::chrono::milliseconds kAcceptPause{50};
// The threads that write bodies' bytes to their files.
constexpr std::size_t kFileWriters = 2;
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

std::string fileError(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Bytes held, within a limit, and the most they came to. Thread-safe.
class Tally {
 public:
  explicit Tally(std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) : limit_(limit) {}

  // Adds `bytes` when they fit within the limit beside what is held, or whatever the limit when
  // `always`; whether they were added.
  bool add(std::uint64_t bytes, bool always = false) {
    std::uint64_t held = held_.load(std::memory_order_relaxed);
    do {
      if (!always && bytes > limit_ - std::min(held, limit_)) return false;
    } while (!held_.compare_exchange_weak(held, held + bytes, std::memory_order_relaxed));
    for (std::uint64_t peak = peak_.load(std::memory_order_relaxed);
         held + bytes > peak && !peak_.compare_exchange_weak(peak, held + bytes, std::memory_order_relaxed);) {
    }
    return true;
  }
  void remove(std::uint64_t bytes) { held_.fetch_sub(bytes, std::memory_order_relaxed); }
  std::uint64_t held() const { return held_.load(std::memory_order_relaxed); }
  std::uint64_t peak() const { return peak_.load(std::memory_order_relaxed); }

 private:
  const std::uint64_t limit_;
  std::atomic<std::uint64_t> held_{0};
  std::atomic<std::uint64_t> peak_{0};
};

// What one holder counts in a tally, removed from it when the holder goes. Move-only.
class Share {
 public:
  Share() = default;
  explicit Share(Tally& tally) : tally_(&tally) {}
  Share(Share&& other) noexcept : tally_(other.tally_), bytes_(std::exchange(other.bytes_, 0)) {}
  Share& operator=(Share&& other) noexcept {
    if (this != &other) {
      release();
      tally_ = other.tally_;
      bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
  }
  ~Share() { release(); }

  // Counts `bytes` in place of what it counted; false, counting as before, when that would pass the
  // tally's limit (unless `always`).
  bool set(std::uint64_t bytes, bool always = false) {
    if (bytes > bytes_ && !tally_->add(bytes - bytes_, always)) return false;
    if (bytes < bytes_) tally_->remove(bytes_ - bytes);
    bytes_ = bytes;
    return true;
  }
  void release() {
    if (tally_ != nullptr) set(0);
  }

 private:
  Tally* tally_ = nullptr;
  std::uint64_t bytes_ = 0;
};

// What the server counts of what connections hold: the memory under the budget and the bytes in its
// files, with where the files are made and how much of a body or reply a connection keeps in memory.
struct Holdings {
  Tally memory;
  Tally spooled;
  const std::filesystem::path folder;
  const std::size_t connectionBytes;
};

// A reply ready to go out, with what its body holds: memory under the budget, or a file of the
// server's.
struct Outgoing {
  HttpReply reply;
  Share memory;
  Share spooled;
};

// Readies `reply` to go out: its body stays in memory when it fits in a connection's share and the
// budget, else it goes to a file (kept in memory past the budget when the file cannot be written).
Outgoing outgoing(HttpReply reply, Holdings& holdings) {
  Outgoing out{std::move(reply), Share(holdings.memory), Share(holdings.spooled)};
  std::string& body = out.reply.body;
  if (out.reply.file) std::string().swap(body);
  if (body.empty()) return out;
  if (body.size() <= holdings.connectionBytes && out.memory.set(heapBytes(body))) return out;
  try {
    out.reply.file = FileContent::spool(holdings.folder, body);
    out.spooled.set(body.size());
    std::string().swap(body);
  } catch (const std::system_error&) {
    out.memory.set(heapBytes(body), /*always=*/true);
  }
  return out;
}

// Bytes of a body on their way to its file, written by a writer thread: they hold their place in the
// memory budget until then. The writer has a descriptor of its own, so the body may be dropped meanwhile.
class PendingWrite {
 public:
  PendingWrite(int descriptor, std::string bytes, std::uint64_t offset, Share memory)
      : descriptor_(descriptor), bytes_(std::move(bytes)), offset_(offset), memory_(std::move(memory)) {}
  PendingWrite(PendingWrite&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)),
        bytes_(std::move(other.bytes_)),
        offset_(other.offset_),
        memory_(std::move(other.memory_)) {}
  PendingWrite& operator=(PendingWrite&&) = delete;
  ~PendingWrite() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }

  // Writes the bytes: 0, or the errno of the failure.
  int write() {
    if (descriptor_ < 0) return EBADF;
    const int error = writeAt(descriptor_, bytes_, offset_);
    ::close(std::exchange(descriptor_, -1));
    std::string().swap(bytes_);
    memory_.release();
    return error;
  }

 private:
  int descriptor_;
  std::string bytes_;
  std::uint64_t offset_;
  Share memory_;
};

// A body that a route takes whole, gathered as it arrives: in memory, in a buffer that grows with its
// bytes and is charged for them, while it fits in the connection's share and the budget; then in a
// file that has no name, its bytes counted as spooled. The bytes bound for the file gather in memory,
// under the budget, until a connection's share of them is due for a writer thread (writeDue,
// takeWrite); when the budget cannot take them, they are written at once.
class BodySpool {
 public:
  explicit BodySpool(Holdings& holdings)
      : holdings_(holdings), memory_(holdings.memory), spooled_(holdings.spooled) {}
  ~BodySpool() { clear(); }
  BodySpool(const BodySpool&) = delete;
  BodySpool& operator=(const BodySpool&) = delete;

  // Adds `bytes`; false when they cannot be stored, with the reason in failure().
  bool append(std::string_view bytes) {
    if (!failure_.empty()) return false;
    if (file_ < 0) {
      const std::size_t needed = buffer_.size() + bytes.size();
      if (needed <= buffer_.capacity()) {
        buffer_.append(bytes);
        return true;
      }
      if (needed <= holdings_.connectionBytes && grow(needed)) {
        buffer_.append(bytes);
        return true;
      }
      if (!moveToFile()) return false;
    }
    const std::size_t needed = buffer_.size() + bytes.size();
    if (needed <= buffer_.capacity() || reserve(std::max(needed, holdings_.connectionBytes + kReadSize))) {
      buffer_.append(bytes);
    } else if (!writeBuffer() || !writeNow(bytes)) {
      return false;
    }
    size_ += bytes.size();
    spooled_.set(size_);
    return true;
  }

  // Whether the bytes gathered for the file fill a connection's share, so that a writer should write
  // them (takeWrite) before more are read.
  bool writeDue() const { return file_ >= 0 && buffer_.size() >= holdings_.connectionBytes; }
  // The write of the bytes gathered for the file, for a writer; none when the file's descriptor cannot
  // be had for it, then with the reason in failure().
  std::optional<PendingWrite> takeWrite() {
    const int descriptor = ::fcntl(file_, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) {
      failed(fileError("cannot write its file", errno));
      return std::nullopt;
    }
    const std::uint64_t offset = written_;
    written_ += buffer_.size();
    return PendingWrite(descriptor, std::exchange(buffer_, std::string()), offset, std::move(memory_));
  }
  // A writer's write ended, with `error` (0 when it wrote all).
  void wrote(int error) {
    if (error != 0 && failure_.empty()) failed(fileError("cannot write its file", error));
  }

  // Hands the body gathered over (what it holds is no longer counted) and starts again empty. The bytes
  // still gathered for its file are written first; a body that cannot be stored is handed over empty,
  // with the reason in failure().
  RequestBody take() {
    if (file_ >= 0 && !writeBuffer()) return RequestBody();
    RequestBody body = file_ >= 0 ? RequestBody(std::make_shared<const FileContent>(std::exchange(file_, -1), size_))
                                  : RequestBody(std::move(buffer_));
    clear();
    return body;
  }

  // Drops what was gathered.
  void clear() {
    std::string().swap(buffer_);
    if (file_ >= 0) ::close(std::exchange(file_, -1));
    size_ = 0;
    written_ = 0;
    memory_.set(0);
    spooled_.set(0);
    failure_.clear();
  }

  // Why the body could not be stored, or "".
  const std::string& failure() const { return failure_; }
  bool inFile() const { return file_ >= 0; }

 private:
  // Gives the buffer room for `needed` bytes, doubling it, within the connection's share; false when
  // the budget cannot take it. Both buffers are counted while the bytes move.
  bool grow(std::size_t needed) {
    const std::size_t size =
        std::min(holdings_.connectionBytes, std::max(needed, 2 * std::max(buffer_.capacity(), std::size_t{64})));
    if (!memory_.set(heapBytes(buffer_) + size)) return false;
    std::string grown;
    grown.reserve(size);
    grown.append(buffer_);
    buffer_.swap(grown);
    std::string().swap(grown);
    memory_.set(heapBytes(buffer_));
    return true;
  }

  // Gives the buffer of bytes bound for the file room for `size` bytes; false when the budget cannot
  // take it.
  bool reserve(std::size_t size) {
    if (!memory_.set(heapBytes(buffer_) + size)) return false;
    buffer_.reserve(size);
    memory_.set(heapBytes(buffer_));
    return true;
  }

  // From now on the body's bytes go to a file: those in the buffer are its first, to be written there.
  bool moveToFile() {
    file_ = openUnnamedFile(holdings_.folder);
    if (file_ < 0) return failed(fileError("cannot make its file", errno));
    size_ = buffer_.size();
    spooled_.set(size_);
    return true;
  }

  // Writes the bytes gathered for the file, here and now.
  bool writeBuffer() {
    if (!writeNow(buffer_)) return false;
    std::string().swap(buffer_);
    memory_.set(0);
    return true;
  }
  // Writes `bytes` after those written or handed to a writer.
  bool writeNow(std::string_view bytes) {
    if (const int error = writeAt(file_, bytes, written_)) return failed(fileError("cannot write its file", error));
    written_ += bytes.size();
    return true;
  }

  bool failed(std::string reason) {
    failure_ = std::move(reason);
    return false;
  }

  Holdings& holdings_;
  // The body's bytes in memory: all of them, or, once it has a file, those bound for it.
  std::string buffer_;
  Share memory_;
  int file_ = -1;
  // The body's bytes in all, and those written to the file or handed to a writer for it.
  std::uint64_t size_ = 0;
  std::uint64_t written_ = 0;
  Share spooled_;
  std::string failure_;
};

}  // namespace

std::string RequestBody::take() {
  std::string bytes = file_ ? file_->read() : std::move(memory_);
  std::string().swap(memory_);
  file_.reset();
  return bytes;
}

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
  file.reset();
  setHeader("Content-Type", std::move(contentType));
}

void HttpReply::setContent(std::shared_ptr<const FileContent> content, std::string contentType) {
  std::string().swap(body);
  file = std::move(content);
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

  explicit Impl(Options o)
      : options(o),
        holdings{Tally(o.maxBufferMemory), Tally(),
                 o.spoolFolder.empty() ? std::filesystem::temp_directory_path() : o.spoolFolder,
                 o.connectionBufferBytes},
        workers(std::max<std::size_t>(o.handlerThreads, 1)),
        largeWorkers(std::max<std::size_t>(o.handlerThreads / 2, 1)),
        fileWriters(kFileWriters) {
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

  // A request whose body went to a file has been handled, on a worker. When none has been left for a
  // while, the memory their handlers took (a few times their bodies) goes back to the system: the
  // allocator would otherwise keep it for the process's life. Not at once, as the next such request
  // would have to take it back.
  void largeRequestDone() {
    if (--largeRequests > 0) return;
    net::post(io, [this] {
      if (stopping) return;
      trimTimer.expires_after(kTrimDelay);
      trimTimer.async_wait([this](error_code ec) {
        if (ec || stopping || largeRequests > 0) return;
#if defined(__GLIBC__)
        net::post(largeWorkers, [] { ::malloc_trim(0); });
#endif
      });
    });
  }

  // Accepts connections until the server stops.
  void accept();
  // Serves a new connection, or closes it when the connections are at their cap and none is idle.
  void serve(tcp::socket socket);
  // Closes the connection idle the longest; false when none is idle.
  bool closeOldestIdle();
  void stopAll();

  const Options options;
  std::vector<Route> routes;
  Route notFound;
  // Counted from any thread; made before the loop, so that they outlive every connection.
  Holdings holdings;
  std::atomic<std::size_t> connections{0};
  std::atomic<std::size_t> fileReplies{0};
  // The requests whose bodies are arriving.
  std::atomic<std::size_t> bodies{0};
  // The requests whose bodies went to files that are handled or wait for it.
  std::atomic<std::size_t> largeRequests{0};
  // The bodies read past their share in a turn now, and the most at once; the connections waiting for a
  // turn.
  std::atomic<std::size_t> bodyReaders{0};
  std::atomic<std::size_t> bodyReadersPeak{0};
  std::atomic<std::size_t> waitingReaders{0};
  // The bytes of bodies read in all.
  std::atomic<std::uint64_t> bodyBytes{0};
  net::io_context io{1};
  // The handlers of requests whose bodies stayed in memory, and of those whose bodies went to files:
  // these are few, and never hold the others up.
  net::thread_pool workers;
  net::thread_pool largeWorkers;
  // Where bodies' bytes are written to their files: neither the loop nor a handler waits for the disk.
  net::thread_pool fileWriters;
  tcp::acceptor acceptor{io};
  net::steady_timer acceptPause{io};
  net::steady_timer trimTimer{io};
  std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
  std::thread loop;
  std::atomic<bool> running{false};
  // The rest belongs to the event loop thread.
  bool stopping = false;
  // The open connections waiting for a request, the one idle the longest first, and the others.
  std::list<Session*> idle;
  std::list<Session*> busy;
  // The connections waiting for a turn to read their bodies, the one that asked first first.
  std::list<Session*> turnQueue;
  // Where every connection's reads land before its bytes go where they belong.
  std::array<char, kReadSize> readBuffer{};
};

// One connection: reads its requests one after the other, each within its deadlines, has the route
// answer and writes the reply. Lives on the event loop thread; its handlers keep it alive, and it is
// in the server's lists from its construction until it closes or goes.
class HttpServer::Impl::Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Impl& server, tcp::socket socket)
      : server_(server),
        socket_(std::move(socket)),
        timer_(server.io),
        headShare_(server.holdings.memory),
        spool_(server.holdings) {
    place_ = server_.busy.insert(server_.busy.end(), this);
    ++server_.connections;
    // Reads and file replies take what the socket has at once, and wait on the loop for the rest.
    error_code ignored;
    socket_.non_blocking(true, ignored);
  }
  // Goes without closing when a handler of the loop threw on it: it leaves the lists all the same.
  ~Session() {
    if (phase_ == Phase::kClosed) return;
    enter(Phase::kClosed);
    leaveServer();
  }

  void start() { awaitRequest(); }

  void close() {
    if (phase_ == Phase::kClosed) return;
    // A handler that runs owns the request; the body goes once it is done.
    const bool handlerRuns = phase_ == Phase::kOpening || phase_ == Phase::kHandling;
    enter(Phase::kClosed);
    disarm();
    error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    if (!handlerRuns) spool_.clear();
    leaveServer();
    sink_.reset();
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
  enum class Phase { kWaiting, kHeaders, kOpening, kBody, kHandling, kDelayed, kWriting, kLingering, kClosed };

  const Options& options() const { return server_.options; }

  // Moves the connection on to `phase`, counting the requests whose bodies are arriving. A body that
  // ends, whole or not, gives its turn on.
  void enter(Phase phase) {
    if (phase_ == Phase::kBody) {
      --server_.bodies;
      endTurn();
    }
    if (phase == Phase::kBody) ++server_.bodies;
    phase_ = phase;
  }

  // Leaves the server's lists and gives back what the connection holds.
  void leaveServer() {
    (idle_ ? server_.idle : server_.busy).erase(place_);
    --server_.connections;
    endFileReply();
    headShare_.release();
    outgoing_ = Outgoing();
    delayed_ = Outgoing();
  }

  // The body of a route that takes it whole, gathered in the connection's spool and handed to the
  // route's handler in the request.
  class WholeBody final : public BodySink {
   public:
    WholeBody(Session& session, const Handler& handler) : session_(session), handler_(handler) {}

    bool write(std::string_view bytes) override { return session_.spool_.append(bytes); }
    HttpReply finish(bool complete) override {
      if (complete) session_.request_.body = session_.spool_.take();
      const std::string& failure = session_.spool_.failure();
      if (!failure.empty()) return HttpReply::text(507, "The request body could not be stored: " + failure);
      if (!complete) return HttpReply::text(400, "Unreadable request body");
      return handler_(session_.request_);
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

  // Waits until bytes can be read, then goes on with `then` unless the phase changed meanwhile. The
  // connection keeps no buffer of its own while it waits with none of its bytes left.
  template <class Then>
  void whenReadable(Then then) {
    if (buffer_.size() == 0) buffer_.shrink_to_fit();
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this(), then, phase = phase_](error_code ec) {
      if (self->phase_ != phase) return;
      if (ec) return self->readEnded();
      then(*self);
    });
  }

  // Waits until bytes can be read, then reads them and goes on with `next`.
  void readMore(void (Session::*next)()) {
    whenReadable([next](Session& session) { session.receive(next); });
  }

  enum class Received { kBytes, kNone, kEnded };

  // Reads what the socket has into the loop's buffer and keeps it in the connection's: whether bytes
  // came, none were there, or the connection ended or failed.
  Received receiveNow() {
    std::array<char, kReadSize>& landed = server_.readBuffer;
    error_code ec;
    const std::size_t bytes = socket_.read_some(net::buffer(landed), ec);
    if (ec == net::error::would_block || ec == net::error::try_again) return Received::kNone;
    if (ec) return Received::kEnded;
    buffer_.commit(net::buffer_copy(buffer_.prepare(bytes), net::buffer(landed.data(), bytes)));
    return Received::kBytes;
  }

  // Reads what the socket has, then goes on with `next`; waits for bytes when it has none.
  void receive(void (Session::*next)()) {
    switch (receiveNow()) {
      case Received::kBytes:
        return ((*this).*next)();
      case Received::kNone:
        return readMore(next);
      case Received::kEnded:
        return readEnded();
    }
  }

  // Waits for the next request, as long as a new or a kept-alive connection may stay idle.
  void awaitRequest() {
    enter(Phase::kWaiting);
    reader_.reset();
    // Moved out, so that the buffers of the request that ended go with it.
    { const HttpRequest ended = std::move(request_); }
    request_ = HttpRequest();
    setIdle(true);
    // The request's bytes are often there already, as a new connection's client sends at once: read
    // now, they are read without waiting for another turn of the loop.
    if (buffer_.size() == 0 && receiveNow() == Received::kEnded) return close();
    if (buffer_.size() > 0) return beginRequest();
    buffer_.shrink_to_fit();
    arm(Clock::now() + (requests_ == 0 ? options().firstByteTimeout : options().keepAliveTimeout), &Session::close);
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::kWaiting) return;
      if (ec || self->receiveNow() == Received::kEnded) return self->close();
      self->beginRequest();
    });
  }

  void beginRequest() {
    setIdle(false);
    enter(Phase::kHeaders);
    ++requests_;
    const auto now = Clock::now();
    requestDeadline_ = now + options().requestTimeout;
    arm(std::min(now + options().headerTimeout, requestDeadline_), &Session::close);
    bodyBytes_ = 0;
    reader_.emplace(request_, options().maxHeaderBytes);
    readHeaders();
  }

  void readHeaders() {
    if (buffer_.size() > 0) {
      error_code ec;
      buffer_.consume(reader_->put(buffer_.data(), ec));
      if (reader_->is_header_done()) {
        // Done with the head: the buffer keeps only the bytes that followed it.
        buffer_.shrink_to_fit();
        headShare_.set(0);
        return routeRequest();
      }
      if (ec == http::error::header_limit) return close();
      if (ec != http::error::need_more) return answer(HttpReply::text(400, "Malformed request: " + ec.message()), true);
    }
    // What a head holds past its allowance is charged while it arrives.
    if (buffer_.size() == 0) buffer_.shrink_to_fit();
    const std::size_t held = buffer_.capacity();
    if (!headShare_.set(held > kHeadAllowance ? held - kHeadAllowance : 0)) {
      return answer(HttpReply::text(431, "Request header fields too large for the server's memory now"), true);
    }
    readMore(&Session::readHeaders);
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
    bodyLimit_ = route.bodyLimit;
    const auto declared = reader_->content_length();
    if (declared && *declared > bodyLimit_) return answer(HttpReply::text(413, "Request body too large"), true);
    if (!route.streaming) return takeBody(std::make_unique<WholeBody>(*this, route.handler));

    enter(Phase::kOpening);
    disarm();
    net::post(server_.workers, [self = shared_from_this(), &route]() mutable {
      Answer opened = guarded<Answer>([&] { return route.streaming(self->request_); });
      Outgoing reply;
      std::unique_ptr<BodySink> sink;
      if (auto* made = std::get_if<HttpReply>(&opened)) {
        reply = outgoing(std::move(*made), self->server_.holdings);
      } else {
        sink = std::move(std::get<std::unique_ptr<BodySink>>(opened));
      }
      Session& session = *self;
      net::post(session.server_.io,
                [self = std::move(self), reply = std::move(reply), sink = std::move(sink)]() mutable {
                  self->opened(std::move(reply), std::move(sink));
                });
    });
  }

  bool expectsContinue() const { return equalsIgnoringCase(request_.header("Expect"), "100-continue"); }

  void opened(Outgoing reply, std::unique_ptr<BodySink> sink) {
    if (phase_ != Phase::kOpening) return;
    if (!sink) return answer(std::move(reply));
    if (server_.stopping) return close();
    takeBody(std::move(sink));
  }

  void takeBody(std::unique_ptr<BodySink> sink) {
    sink_ = std::move(sink);
    reader_->setSink(sink_.get());
    enter(Phase::kBody);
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
        return readBodyBytes();
      }
      error_code ec;
      const std::size_t used = reader_->put(net::const_buffer(buffer_.data().data(), window), ec);
      buffer_.consume(used);
      bodyBytes_ += used;
      server_.bodyBytes.fetch_add(used, std::memory_order_relaxed);
      if (reader_->refused()) return endBody(false);
      if (reader_->is_done()) return endBody(true);
      if (ec && ec != http::error::need_more) return endBody(false);
      if (buffer_.size() > bodyLimit_ - bodyBytes_) return refuse(413, "Request body too large");
      if (spool_.writeDue()) return writeSpooled();
      if (used == 0) return readBodyBytes();
    }
  }

  // Reads more of the body: at once while it is within the connection's share, in a turn past it.
  //
  // A body past its share is read in turns (Options::bodyReaders): the connection reads in a turn a
  // share's worth of its body, as long as its client sends, and has a writer write what it gathered for
  // its file, then gives the turn to the connection that waited for one the longest and asks for another
  // once the loop has served the others; with no bytes there, it gives the turn on and waits for bytes.
  // A body that ends gives its turn on too.
  void readBodyBytes() {
    if (bodyBytes_ < options().connectionBufferBytes) return readMore(&Session::readBody);
    if (turn_ != Turn::kHeld) return askTurn();
    if (bodyBytes_ < turnEnd_) return readInTurn();
    // The turn is used up. The connection asks again from the loop, not from here: with nobody waiting
    // it would take the free turn at once and read on, and a body that keeps coming would never leave
    // the loop to the other connections.
    endTurn();
    whenReadable([](Session& session) { session.askTurn(); });
  }

  // Takes a turn when one is free and nobody waits for one, else waits for one.
  void askTurn() {
    if (server_.turnQueue.empty() && server_.bodyReaders < options().bodyReaders) {
      beginTurn();
      return readInTurn();
    }
    turn_ = Turn::kWaiting;
    turnPlace_ = server_.turnQueue.insert(server_.turnQueue.end(), this);
    ++server_.waitingReaders;
  }

  void beginTurn() {
    turn_ = Turn::kHeld;
    ++turnGeneration_;
    turnEnd_ = bodyBytes_ + options().connectionBufferBytes;
    const std::size_t readers = ++server_.bodyReaders;
    if (readers > server_.bodyReadersPeak) server_.bodyReadersPeak = readers;
  }

  void readInTurn() {
    switch (receiveNow()) {
      case Received::kBytes:
        return readBody();
      case Received::kNone:
        endTurn();
        return whenReadable([](Session& session) { session.askTurn(); });
      case Received::kEnded:
        return readEnded();
    }
  }

  // Leaves the queue for a turn, or gives the turn held to the connection that waited the longest: it
  // reads once the loop has done with this one.
  void endTurn() {
    const Turn turn = std::exchange(turn_, Turn::kNone);
    if (turn == Turn::kWaiting) {
      server_.turnQueue.erase(turnPlace_);
      --server_.waitingReaders;
    }
    if (turn != Turn::kHeld) return;
    --server_.bodyReaders;
    if (server_.turnQueue.empty()) return;
    Session& next = *server_.turnQueue.front();
    server_.turnQueue.pop_front();
    --server_.waitingReaders;
    next.beginTurn();
    net::post(server_.io, [self = next.shared_from_this(), generation = next.turnGeneration_] {
      if (self->turn_ == Turn::kHeld && self->turnGeneration_ == generation) self->readInTurn();
    });
  }

  // Has a writer thread write the body's bytes gathered for its file, off the loop, which other
  // connections would otherwise wait for; the body is read on, in the same turn, once they are written.
  void writeSpooled() {
    auto write = spool_.takeWrite();
    if (!write) return endBody(false);
    net::post(server_.fileWriters, [self = shared_from_this(), write = std::move(*write)]() mutable {
      const int error = write.write();
      Session& session = *self;
      net::post(session.server_.io, [self = std::move(self), error] {
        if (self->phase_ != Phase::kBody) return;
        self->spool_.wrote(error);
        self->readBody();
      });
    });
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
    spool_.clear();
    answer(HttpReply::text(status, std::move(reason)), true);
  }

  // The body ended, whole or not: the route answers on a worker, which readies the reply to go out. A
  // body in a file is handled by the workers for those.
  void endBody(bool complete) {
    disarm();
    enter(Phase::kHandling);
    const bool large = spool_.inFile();
    if (large) ++server_.largeRequests;
    auto handle = [self = shared_from_this(), sink = std::move(sink_), complete, large]() mutable {
      Outgoing reply = outgoing(guarded<HttpReply>([&] { return sink->finish(complete); }), self->server_.holdings);
      sink.reset();
      if (large) self->server_.largeRequestDone();
      Session& session = *self;
      net::post(session.server_.io, [self = std::move(self), reply = std::move(reply)]() mutable {
        self->handled(std::move(reply));
      });
    };
    net::post(large ? server_.largeWorkers : server_.workers, std::move(handle));
  }

  void handled(Outgoing reply) {
    if (phase_ != Phase::kHandling) return;
    // The route is done with the body.
    spool_.clear();
    request_.body = RequestBody();
    if (reply.reply.delay.count() <= 0 || server_.stopping) return answer(std::move(reply));
    enter(Phase::kDelayed);
    delayed_ = std::move(reply);
    arm(Clock::now() + delayed_.reply.delay, &Session::sendDelayed);
  }

  void sendDelayed() { answer(std::move(delayed_)); }

  // Whether the request has been read to its end, so that the next one may follow on the connection.
  bool bodyRead() const { return reader_ && reader_->is_done() && !reader_->refused(); }

  // A reply of the server's own: a short text, held in memory outside the budget.
  void answer(HttpReply reply, bool close = false) { answer(Outgoing{std::move(reply), {}, {}}, close); }

  // Writes the reply; the connection closes after it when `close`, when the request's body was left
  // unread, when the client asked or when the server stops. What the reply holds goes once it is
  // written.
  void answer(Outgoing reply, bool close = false) {
    enter(Phase::kWriting);
    closeAfterReply_ = closeAfterReply_ || close || !bodyRead() || !reader_->keep_alive();
    outgoing_ = std::move(reply);
    HttpReply& out = outgoing_.reply;
    // These statuses carry no body.
    if (out.status < 200 || out.status == 204 || out.status == 304) {
      out.body.clear();
      out.file.reset();
    }
    response_.emplace();
    response_->version(reader_ ? reader_->httpVersion() : 11);
    response_->result(static_cast<unsigned>(out.status));
    for (auto& [name, value] : out.headers) response_->insert(name, value);
    const bool headOnly = request_.method == "HEAD";
    if (out.file) {
      response_->content_length(out.file->size());
    } else if (headOnly) {
      response_->content_length(out.body.size());
    } else {
      response_->body() = std::move(out.body);
      response_->prepare_payload();
    }
    response_->keep_alive(!closeAfterReply_ && !server_.stopping);
    serializer_.emplace(*response_);
    if (!out.file || headOnly) return writeSome();
    // The head from memory, then the body from its file.
    arm(Clock::now() + options().writeTimeout, &Session::close);
    http::async_write_header(socket_, *serializer_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (self->phase_ != Phase::kWriting) return;
      if (ec) return self->close();
      self->sendingFile_ = true;
      ++self->server_.fileReplies;
      self->sendFile();
    });
  }

  void writeSome() {
    arm(Clock::now() + options().writeTimeout, &Session::close);
    http::async_write_some(socket_, *serializer_, [self = shared_from_this()](error_code ec, std::size_t) {
      if (self->phase_ != Phase::kWriting) return;
      if (ec) return self->close();
      if (!self->serializer_->is_done()) return self->writeSome();
      self->written();
    });
  }

  // Sends the reply's file from where it got to, as much as the socket takes and at most
  // kFileTurnBytes a turn, then waits on the loop until the client takes more.
  void sendFile() {
    const FileContent& file = *outgoing_.reply.file;
    for (std::size_t sent = 0; fileSent_ < file.size() && sent < kFileTurnBytes;) {
      auto offset = static_cast<off_t>(fileSent_);
      const ssize_t count = ::sendfile(socket_.native_handle(), file.descriptor(), &offset,
                                       std::min<std::uint64_t>(file.size() - fileSent_, kFileTurnBytes - sent));
      if (count > 0) {
        fileSent_ += static_cast<std::uint64_t>(count);
        sent += static_cast<std::size_t>(count);
      } else if (count < 0 && errno == EINTR) {
        continue;
      } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        break;
      } else {
        // The connection failed, or the file ended before its size: the reply cannot go out whole.
        return close();
      }
    }
    if (fileSent_ == file.size()) return written();
    arm(Clock::now() + options().writeTimeout, &Session::close);
    socket_.async_wait(tcp::socket::wait_write, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::kWriting) return;
      if (ec) return self->close();
      self->sendFile();
    });
  }

  void endFileReply() {
    if (std::exchange(sendingFile_, false)) --server_.fileReplies;
    fileSent_ = 0;
  }

  void written() {
    endFileReply();
    serializer_.reset();
    response_.reset();
    outgoing_ = Outgoing();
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
    arm(Clock::now() + kLingerTime, &Session::close);
    buffer_.clear();
    buffer_.shrink_to_fit();
    drain();
  }

  void drain() {
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](error_code ec) {
      if (self->phase_ != Phase::kLingering) return;
      if (ec) return self->close();
      error_code readError;
      self->lingered_ += self->socket_.read_some(net::buffer(self->server_.readBuffer), readError);
      const bool waitAgain = readError == net::error::would_block || readError == net::error::try_again;
      if ((readError && !waitAgain) || self->lingered_ > kLingerBytes) return self->close();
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
  // The bytes received and not yet passed on, and what of them a head holds under the budget.
  boost::beast::flat_buffer buffer_;
  Share headShare_;
  HttpRequest request_;
  std::optional<RequestReader> reader_;
  Clock::time_point requestDeadline_;
  std::size_t bodyLimit_ = 0;
  std::size_t bodyBytes_ = 0;
  // The body's turn to be read past the connection's share: where it waits for one, or, when it holds
  // one, the body bytes at which it ends; the generation tells the turns of the connection apart.
  enum class Turn { kNone, kWaiting, kHeld };
  Turn turn_ = Turn::kNone;
  std::list<Session*>::iterator turnPlace_;
  std::size_t turnEnd_ = 0;
  std::uint64_t turnGeneration_ = 0;
  std::unique_ptr<BodySink> sink_;
  BodySpool spool_;
  // The reply being written, and one a delay fault holds back.
  Outgoing outgoing_;
  Outgoing delayed_;
  bool closeAfterReply_ = false;
  std::optional<http::response<http::string_body>> response_;
  std::optional<http::serializer<false, http::string_body>> serializer_;
  // How far the reply's file has been sent, and whether it is being sent.
  std::uint64_t fileSent_ = 0;
  bool sendingFile_ = false;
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
  trimTimer.cancel();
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
  impl_->largeWorkers.join();
  impl_->fileWriters.join();
  impl_->work.reset();
  impl_->loop.join();
}

bool HttpServer::isRunning() const { return impl_->running; }

HttpServer::Usage HttpServer::usage() const {
  const Holdings& holdings = impl_->holdings;
  return {holdings.memory.held(),        holdings.memory.peak(),       holdings.spooled.held(),
          holdings.spooled.peak(),       impl_->connections.load(),    impl_->bodies.load(),
          impl_->fileReplies.load(),     impl_->bodyReaders.load(),    impl_->bodyReadersPeak.load(),
          impl_->waitingReaders.load(),  impl_->bodyBytes.load()};
}

}  // namespace tellovant::emulator

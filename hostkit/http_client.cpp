#include "hostkit/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "sdk/internal/core/network/curl_set_up.h"
#include "sdk/internal/core/network/curl_steps.h"
#include "sdk/internal/core/util/abandoned.h"
#include "sdk/internal/core/util/per_process.h"
#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::hostkit {

namespace {

using sdk::internal::core::util::ProcessExit;

// The longest wait for the connection between two steps of a transfer; libcurl's own time-outs end a
// transfer that waits on.
constexpr int kLongestWaitMillis = 1000;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
  });
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct UrlHandleDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// A part of a parsed URL, or none.
std::optional<std::string> partOf(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* part = nullptr;
  if (curl_url_get(url, which, &part, flags) != CURLUE_OK || part == nullptr) return std::nullopt;
  std::string text(part);
  curl_free(part);
  return text;
}

// The parsed form of an http or https URL with a host; null for any other text.
UrlHandle parseHttpUrl(const std::string& url) {
  UrlHandle parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return nullptr;
  const auto scheme = partOf(parsed.get(), CURLUPART_SCHEME);
  const auto host = partOf(parsed.get(), CURLUPART_HOST);
  if (!scheme || (*scheme != "http" && *scheme != "https") || !host || host->empty()) return nullptr;
  return parsed;
}

// Whether requests to `origin` (see originOf) run TLS.
bool isSecure(const std::string& origin) { return origin.starts_with("https:"); }

// "scheme://host:port" of a parsed http URL, the port written out even when it is the default one.
std::string originOf(CURLU* url) {
  return partOf(url, CURLUPART_SCHEME).value_or("") + "://" + partOf(url, CURLUPART_HOST).value_or("") + ":" +
         partOf(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
}

// A request's libcurl handles: the easy handle and the multi handle it runs on, which keeps the
// connection of its last request open. Handles serve one origin, so they are secure (their connections
// run TLS) or never.
struct Handles {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  bool secure = false;
};

// Closes both handles and the connection they kept. Refused as the process exits (closing a TLS
// connection calls the crypto library), the handles stay as they are: nothing uses them again.
void close(Handles handles) {
  const ProcessExit::CryptoCall call(handles.secure);
  if (!call.admitted()) {
    sdk::internal::core::util::Abandoned::keep(new (std::nothrow) Handles(handles));
    return;
  }
  if (handles.easy != nullptr) curl_easy_cleanup(handles.easy);
  if (handles.multi != nullptr) curl_multi_cleanup(handles.multi);
}

// Handles at rest, each keeping the connection of its last request open, by origin. libcurl reuses
// the open connection for the handles' next request to the same origin. Handles serve one request at a
// time; the pool is shared by every thread of the process. A process made by fork has a pool of its
// own: the parent's handles, whose connections the parent goes on using, are left alone.
class ConnectionPool {
 public:
  static ConnectionPool& shared() {
    // Never destroyed: a request on another thread may still give its handles back while the process
    // exits.
    static auto* const pools = new sdk::internal::core::util::PerProcess<ConnectionPool>;
    return pools->get();
  }

  // The idle handles of `origin` put back last, or new ones; the easy handle has no options set.
  Handles take(const std::string& origin) {
    {
      std::lock_guard lock(mutex_);
      for (auto idle = idle_.rbegin(); idle != idle_.rend(); ++idle) {
        if (idle->origin != origin) continue;
        const Handles handles = idle->handles;
        idle_.erase(std::next(idle).base());
        return handles;
      }
    }
    if (const auto failure = sdk::internal::core::network::CurlSetUp::ensure()) throw HttpTransportError(*failure);
    Handles handles{curl_easy_init(), curl_multi_init(), isSecure(origin)};
    if (handles.easy == nullptr || handles.multi == nullptr) {
      close(handles);
      throw HttpTransportError("libcurl could not create a connection handle");
    }
    return handles;
  }

  // Keeps `handles` for the next request to `origin`; beyond MAX_IDLE, the ones idle longest are
  // closed.
  void giveBack(std::string origin, Handles handles) {
    std::optional<Handles> closed;
    {
      std::lock_guard lock(mutex_);
      idle_.push_back({std::move(origin), handles});
      if (idle_.size() > MAX_IDLE) {
        closed = idle_.front().handles;
        idle_.erase(idle_.begin());
      }
    }
    if (closed) close(*closed);
  }

 private:
  static constexpr size_t MAX_IDLE = 8;

  struct Idle {
    std::string origin;
    Handles handles;
  };

  std::mutex mutex_;
  std::vector<Idle> idle_;  // the one idle longest first
};

// One request's handles, borrowed from the pool; they go back, the request's options cleared, once the
// request got its answer, and are closed otherwise.
class BorrowedHandles {
 public:
  explicit BorrowedHandles(std::string origin)
      : origin_(std::move(origin)), handles_(ConnectionPool::shared().take(origin_)) {}
  ~BorrowedHandles() {
    if (answered_) {
      curl_easy_reset(handles_.easy);  // keeps the open connection
      ConnectionPool::shared().giveBack(std::move(origin_), handles_);
    } else {
      close(handles_);
    }
  }
  BorrowedHandles(const BorrowedHandles&) = delete;
  BorrowedHandles& operator=(const BorrowedHandles&) = delete;

  CURL* easy() const { return handles_.easy; }
  CURLM* multi() const { return handles_.multi; }
  bool secure() const { return handles_.secure; }
  void answered() { answered_ = true; }

 private:
  std::string origin_;
  const Handles handles_;
  bool answered_ = false;
};

// Runs the transfer set up on `handles` to its end, step by step (see CurlSteps).
CURLcode perform(const BorrowedHandles& handles) {
  using sdk::internal::core::network::CurlSteps;
  CurlSteps transfer(handles.multi(), handles.easy(), handles.secure());
  if (const CURLMcode start = transfer.start(); start != CURLM_OK) {
    throw HttpTransportError("libcurl could not start the request: " + transfer.describe(start));
  }
  for (;;) {
    bool running = false;
    const CURLMcode step = transfer.step(running);
    if (step != CURLM_OK) throw HttpTransportError(transfer.describe(step));
    if (!running) return transfer.result();
    bool ready = false;
    const CURLMcode wait = transfer.wait(kLongestWaitMillis, ready);
    if (wait != CURLM_OK) throw HttpTransportError(transfer.describe(wait));
  }
}

// What the callbacks of one request read and fill in.
struct Transfer {
  std::span<const uint8_t> body;  // what is left to send of the request body
  HttpResponse response;
  std::optional<size_t> bodyLimit;
  bool bodyTooLarge = false;
};

size_t onReadBody(char* buffer, size_t size, size_t count, void* transfer) {
  auto& body = static_cast<Transfer*>(transfer)->body;
  const size_t length = std::min(size * count, body.size());
  std::copy_n(body.begin(), length, reinterpret_cast<uint8_t*>(buffer));
  body = body.subspan(length);
  return length;
}

size_t onHeader(char* data, size_t size, size_t count, void* transfer) {
  auto& response = static_cast<Transfer*>(transfer)->response;
  const size_t length = size * count;
  const std::string_view line(data, length);
  // A status line starts the fields of a new answer (after an interim one such as 100 Continue).
  if (line.starts_with("HTTP/")) {
    response.headers.clear();
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    response.headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return length;
}

size_t onBodyBytes(char* data, size_t size, size_t count, void* transferData) {
  auto& transfer = *static_cast<Transfer*>(transferData);
  const size_t length = size * count;
  if (!transfer.bodyLimit) return length;
  if (length > *transfer.bodyLimit - transfer.response.body.size()) {
    transfer.bodyTooLarge = true;
    return 0;  // ends the transfer
  }
  transfer.response.body.append(data, length);
  return length;
}

}  // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (auto field = headers.rbegin(); field != headers.rend(); ++field) {
    if (equalsIgnoringCase(field->first, name)) return field->second;
  }
  return std::nullopt;
}

std::optional<std::string> HttpClient::schemeOf(const std::string& url) {
  const auto parsed = parseHttpUrl(url);
  if (!parsed) return std::nullopt;
  return partOf(parsed.get(), CURLUPART_SCHEME);
}

std::optional<std::string> HttpClient::resolve(const std::string& base, const std::string& reference) {
  UrlHandle parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // Setting a URL on a handle that holds one resolves it as a reference relative to the held one.
  if (curl_url_set(parsed.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) return std::nullopt;
  return partOf(parsed.get(), CURLUPART_URL);
}

HttpResponse HttpClient::send(const std::string& method, const std::string& url,
                              const std::vector<std::string>& headerLines, std::span<const uint8_t> body) const {
  const auto parsed = parseHttpUrl(url);
  if (!parsed) throw std::invalid_argument("Only http and https URLs can be loaded: " + url);

  curl_slist* headers = nullptr;
  for (const auto& line : headerLines) headers = curl_slist_append(headers, line.c_str());
  // Without this, libcurl waits for a "100 Continue" before sending a larger body.
  headers = curl_slist_append(headers, "Expect:");
  std::unique_ptr<curl_slist, void (*)(curl_slist*)> headersGuard(headers, curl_slist_free_all);
  if (headers == nullptr) throw HttpTransportError("Out of memory while preparing the request headers");

  // Once the process exits, or the crypto library was cleaned up, a host thread's https request is
  // refused before it takes any handles (see CurlSteps).
  const std::string origin = originOf(parsed.get());
  if (isSecure(origin)) {
    const ProcessExit::CryptoCall call;
    if (!call.admitted()) throw HttpTransportError(call.refusal());
  }

  Transfer transfer{body, {}, bodyLimit_, false};
  char errorText[CURL_ERROR_SIZE] = {};
  // Declared after what its options point to, so that it lets go of them first.
  BorrowedHandles handles(origin);
  CURL* easy = handles.easy();
  const long idleSeconds = std::max<long>(1, static_cast<long>((timeout_.count() + 999) / 1000));
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, idleSeconds);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBodyBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (bodyLimit_) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(*bodyLimit_));
  if (method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (!body.empty()) {
    // Read as libcurl sends, with no way back: a body is never sent twice by libcurl on its own (as it
    // would after a kept-alive connection broke), since the server may have kept what arrived.
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, &onReadBody);
    curl_easy_setopt(easy, CURLOPT_READDATA, static_cast<void*>(&transfer));
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  const CURLcode result = perform(handles);
  if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    throw HttpTransportError("The response body is larger than " + std::to_string(*bodyLimit_) + " bytes");
  }
  if (result != CURLE_OK) {
    throw HttpTransportError(errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(result));
  }
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  handles.answered();
  return std::move(transfer.response);
}

}  // namespace tellovant::hostkit

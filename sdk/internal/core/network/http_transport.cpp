/*
 * Carries one Thrift message as an HTTP POST and collects the answer. connect takes a connection
 * from the pool or makes one and configures it; flush in the base class then leads to exchange,
 * which sets the per-request options and calls perform. That drives the transfer in steps while
 * libcurl calls back into onConnected and onReplyBytes. The callbacks must not throw, so they
 * leave their outcome in members that exchange resets beforehand and that perform and fail read.
 */
#include "sdk/internal/core/network/http_transport.h"

#include <algorithm>
#include <utility>

#include "sdk/internal/core/exception/http_status_exception.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/network/curl_steps.h"

namespace tellovant::sdk::internal::core::network {

namespace {

using exception::IOException;
using exception::NullPointerException;
using exception::SocketTimeoutException;
using Clock = std::chrono::steady_clock;

// Longest single wait for socket activity, so the read time-out is checked at least this often.
constexpr int kMaxPollMillis = 1000;

// A CR or LF inside a header value would end the header line early; "a\r\nb" becomes "ab".
std::string withoutLineBreaks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

}  // namespace

HttpTransport::Builder::Builder(std::optional<std::string> host) {
  if (!host || host->empty()) throw NullPointerException(std::string("host"));
  host_ = std::move(*host);
}

HttpTransport::Builder& HttpTransport::Builder::setConnectionTimeout(int32_t millis) {
  connectionTimeout_ = millis;
  return *this;
}

HttpTransport::Builder& HttpTransport::Builder::setReadTimeout(int32_t millis) {
  readTimeout_ = millis;
  return *this;
}

HttpTransport::Builder& HttpTransport::Builder::setIsSecure(bool isSecure) {
  isSecure_ = isSecure;
  return *this;
}

HttpTransport::Builder& HttpTransport::Builder::setUserAgent(std::string userAgent) {
  userAgent_ = withoutLineBreaks(std::move(userAgent));
  return *this;
}

HttpTransport::Builder& HttpTransport::Builder::setConnectionPool(std::shared_ptr<HttpConnectionPool> pool) {
  pool_ = std::move(pool);
  return *this;
}

std::shared_ptr<HttpTransport> HttpTransport::Builder::build() const {
  return std::shared_ptr<HttpTransport>(new HttpTransport(*this));
}

HttpTransport::HttpTransport(const Builder& builder)
    : host_(builder.host_),
      url_((builder.isSecure_ ? "https://" : "http://") + builder.host_),
      userAgent_(builder.userAgent_),
      connectionTimeout_(std::max<int32_t>(builder.connectionTimeout_, 0)),
      readTimeout_(std::max<int32_t>(builder.readTimeout_, 0)),
      pool_(builder.pool_) {}

HttpTransport::~HttpTransport() { close(); }

void HttpTransport::connect() {
  // The old connection goes back first, so a reconnect through a pool can get the same one again,
  // already configured.
  close();
  connection_ = pool_ ? pool_->acquire() : std::make_unique<HttpConnection>();
  if (!connection_->configure(url_, userAgent_, connectionTimeout_)) {
    close();
    throw IOException("libcurl refused the request settings for " + url_);
  }
}

void HttpTransport::close() {
  if (!connection_) return;
  if (pool_) {
    pool_->release(std::move(connection_));
  } else {
    connection_.reset();
  }
}

void HttpTransport::exchange(const std::string& request) {
  if (!connection_) throw IOException("Not connected to " + url_);
  // Connected before this process was forked: that connection is the parent's.
  if (connection_->inherited()) connect();
  CURL* easy = connection_->easy();
  // Only what belongs to this request; the rest stays configured on the connection.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.data());
  // libcurl keeps only a pointer to the body, so `request` must stay unchanged until perform
  // returns. The size is given explicitly because a binary message may contain zero bytes, where
  // libcurl would otherwise stop counting.
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransport::onReplyBytes);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(this));
  curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, &HttpTransport::onConnected);
  curl_easy_setopt(easy, CURLOPT_PREREQDATA, static_cast<void*>(this));
  // Values left from an earlier exchange would give a new failure the wrong cause, or start the
  // read time-out while still connecting.
  replyBytes_ = 0;
  replyTooLarge_ = false;
  replyFailure_ = nullptr;
  connected_ = false;
  connection_->clearErrorText();

  const CURLcode result = perform();
  if (result != CURLE_OK) fail(result);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  // libcurl counts a reply with an error status as a successful transfer, so the status is checked
  // separately; the body is already in the buffer by then.
  if (status >= 400) {
    throw exception::HttpStatusException(static_cast<int32_t>(status), "Server returned HTTP response code: " +
                                                                          std::to_string(status) + " for URL: " + url_);
  }
}

CURLcode HttpTransport::perform() {
  // Its destructor takes the easy handle off the multi handle on every way out, the exceptions
  // below included, so the connection can serve another transfer.
  CurlSteps transfer(connection_->multi(), connection_->easy(), connection_->secure());
  if (const CURLMcode start = transfer.start(); start != CURLM_OK) {
    throw IOException("libcurl could not start the request to " + url_ + ": " + transfer.describe(start));
  }
  lastActivity_ = Clock::now();
  for (;;) {
    bool running = false;
    const CURLMcode step = transfer.step(running);
    if (step != CURLM_OK) throw IOException(transfer.describe(step));
    if (!running) break;

    const auto now = Clock::now();
    int waitMillis = kMaxPollMillis;
    // Until onConnected has run, only libcurl's connect time-out applies.
    if (readTimeout_ > 0 && connected_) {
      const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastActivity_).count();
      if (idle >= readTimeout_)
        throw SocketTimeoutException("Read timed out after " + std::to_string(idle) + " ms");
      // With a read time-out of 2500 ms, 1800 ms idle leaves a wait of 700 ms, while 300 ms idle
      // leaves 2200, cut to 1000. The difference is at least 1, since an idle time at the limit
      // has just thrown.
      waitMillis = std::min<int>(waitMillis, static_cast<int>(readTimeout_ - idle));
    }
    bool ready = false;
    const CURLMcode wait = transfer.wait(waitMillis, ready);
    if (wait != CURLM_OK) throw IOException(transfer.describe(wait));
    // Bytes arrived (or could be sent) on the connection: any byte, even part of a header line,
    // restarts the read time-out. Reply body bytes also do so in onReplyBytes.
    if (ready) lastActivity_ = Clock::now();
  }
  return transfer.result();
}

void HttpTransport::fail(CURLcode result) const {
  const char* errorText = connection_->errorText();
  const std::string detail = errorText[0] != '\0' ? std::string(errorText) : curl_easy_strerror(result);
  if (result == CURLE_OPERATION_TIMEDOUT) throw SocketTimeoutException(detail);
  // This case and the size limit both stop the transfer by returning 0 from onReplyBytes, which
  // libcurl reports as the same write error, so these members tell them apart.
  if (replyFailure_) {
    throw IOException("The reply from " + url_ + " could not be kept: " +
                          exception::messageOf(replyFailure_).value_or(exception::classNameOf(replyFailure_)),
                      replyFailure_);
  }
  if (replyTooLarge_) {
    throw IOException("Reply from " + url_ + " is larger than " + std::to_string(MAX_REPLY_BYTES) + " bytes");
  }
  throw IOException(detail);
}

size_t HttpTransport::onReplyBytes(char* data, size_t size, size_t count, void* self) noexcept {
  auto& transport = *static_cast<HttpTransport*>(self);
  const size_t length = size * count;
  // Checked before anything is stored: with 16777000 bytes received, a block of 216 still fits the
  // limit of 16777216, and one of 217 does not.
  if (transport.replyBytes_ + static_cast<int64_t>(length) > MAX_REPLY_BYTES) {
    transport.replyTooLarge_ = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  try {
    transport.write(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(length));
  } catch (...) {
    // Growing the buffer failed; exchange raises this once libcurl has returned.
    transport.replyFailure_ = std::current_exception();
    return 0;
  }
  transport.replyBytes_ += static_cast<int64_t>(length);
  transport.lastActivity_ = Clock::now();
  return length;
}

// libcurl calls this when the connection is ready and the request not yet sent, so the read
// time-out counts no connecting time.
int HttpTransport::onConnected(void* self, char*, char*, int, int) noexcept {
  auto& transport = *static_cast<HttpTransport*>(self);
  transport.connected_ = true;
  transport.lastActivity_ = Clock::now();
  return CURL_PREREQFUNC_OK;
}

}  // namespace tellovant::sdk::internal::core::network

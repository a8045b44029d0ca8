/*
 * Makes, sets up and closes the pair of libcurl handles behind one reusable connection. The
 * constructor runs the process-wide set-up before it asks for either handle, and configure then
 * gives the easy handle the options that later requests with the same settings share. The
 * destructor decides in order: handles inherited through a fork are abandoned, handles whose
 * closing may not call the crypto library are kept as they are, and otherwise they are freed.
 */
#include "sdk/internal/core/network/http_connection.h"

#include <initializer_list>
#include <new>
#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/network/curl_set_up.h"
#include "sdk/internal/core/network/http_transport.h"
#include "sdk/internal/core/util/abandoned.h"
#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::sdk::internal::core::network {

namespace {

std::string header(const char* key, const std::string& value) { return std::string(key) + ": " + value; }

// The handles of a connection left as they were (see the destructor).
struct LeftHandles {
  CURL* easy;
  CURLM* multi;
  curl_slist* headers;
};

}  // namespace

HttpConnection::HttpConnection() {
  if (const auto failure = CurlSetUp::ensure()) throw exception::IOException(*failure);
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  // A constructor that throws gets no destructor call, so whichever handle was made has to be
  // freed here.
  if (easy_ == nullptr || multi_ == nullptr) {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    throw exception::IOException(std::string("libcurl could not create a connection handle"));
  }
}

HttpConnection::~HttpConnection() {
  if (inherited()) {
    util::ForkGeneration::abandon(new (std::nothrow) LeftHandles{easy_, multi_, headers_});
    return;
  }
  // Closing a kept TLS connection calls the crypto library. Refused as the process exits, the handles
  // stay as they are: nothing uses them again.
  const util::ProcessExit::CryptoCall call(secure_);
  if (!call.admitted()) {
    util::Abandoned::keep(new (std::nothrow) LeftHandles{easy_, multi_, headers_});
    return;
  }
  // The easy handle goes before the header list, because it points to that list and libcurl does
  // not copy it.
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
  curl_slist_free_all(headers_);
}

bool HttpConnection::configure(const std::string& url, const std::string& userAgent, int32_t connectTimeoutMillis) {
  if (configured_ && url == url_ && userAgent == userAgent_ && connectTimeoutMillis == connectTimeoutMillis_) {
    return true;
  }
  // Cleared before the first change, so that after a failure halfway an equal call cannot take the
  // early return above with a half-set handle.
  configured_ = false;
  // Never goes back to false: after a switch to http the multi handle may still keep an open TLS
  // connection.
  secure_ = secure_ || url.starts_with("https:");
  curl_slist* headers = nullptr;
  for (const auto& line : {header(HttpTransport::HEADER_CONTENT_TYPE_KEY, HttpTransport::HEADER_CONTENT_TYPE_VALUE),
                           header(HttpTransport::HEADER_ACCEPT_KEY, HttpTransport::HEADER_ACCEPT_VALUE),
                           header(HttpTransport::HEADER_USER_AGENT_KEY, userAgent), std::string("Expect:")}) {
    curl_slist* extended = curl_slist_append(headers, line.c_str());
    // Only the partial list is freed; headers_ and the handle still hold the old one.
    if (extended == nullptr) {
      curl_slist_free_all(headers);
      return false;
    }
    headers = extended;
  }
  // The handle refers to the new list from here on, so the old one can go.
  bool ok = curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
  curl_slist_free_all(headers_);
  headers_ = headers;
  const auto set = [&](CURLoption option, auto value) {
    ok = ok && curl_easy_setopt(easy_, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_TCP_NODELAY, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMillis));
  set(CURLOPT_POST, 1L);
  set(CURLOPT_ERRORBUFFER, errorText_);
  if (!ok) return false;
  url_ = url;
  userAgent_ = userAgent;
  connectTimeoutMillis_ = connectTimeoutMillis;
  configured_ = true;
  return true;
}

}  // namespace tellovant::sdk::internal::core::network

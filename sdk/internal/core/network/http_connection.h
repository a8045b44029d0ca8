// One reusable libcurl client: an easy handle driven through a multi handle of its own, which keeps
// the open (kept-alive) connections, TLS sessions and resolved addresses between requests, so a later
// request to the same host skips the TCP and TLS handshakes. The handle also keeps its request
// settings (address, headers, safety options, connect time-out): a request with the same settings as
// the last one sets nothing again. Owned by one transport at a time and otherwise parked in an
// HttpConnectionPool; not thread-safe.
//
// A connection a process made by fork inherited is its parent's: its sockets are shared with the
// parent, so the child must not use it, and destroying it there frees nothing (see inherited).
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <string>

#include "sdk/internal/core/util/fork_generation.h"

namespace tellovant::sdk::internal::core::network {

class HttpConnection {
 public:
  // Throws IOException when libcurl cannot make the handles, or its process-wide set-up, which the
  // first connection makes, fails or is refused (see CurlSetUp).
  HttpConnection();
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Whether this process was forked after the connection was made. Then it is not to be used, and its
  // destructor abandons its handles (ForkGeneration::abandon) rather than close what the parent uses.
  bool inherited() const { return generation_ != util::ForkGeneration::current(); }

  CURL* easy() const { return easy_; }
  CURLM* multi() const { return multi_; }
  // Whether the handles have served an https address: their steps and their closing may then call the
  // crypto library.
  bool secure() const { return secure_; }
  // libcurl's description of the last failure, or empty.
  const char* errorText() const { return errorText_; }

  // Makes the handle ready for a POST to `url` (scheme, host and path) with `userAgent` (without line
  // breaks) and the connect time-out: only when these differ from the last ones are the options set (TLS verification on, http and https only, no redirects, no signals, no Nagle delay,
  // the thrift Content-Type and Accept headers, the User-Agent, no "Expect: 100-continue"). Returns
  // false when libcurl refused an option; the handle then counts as unconfigured.
  bool configure(const std::string& url, const std::string& userAgent, int32_t connectTimeoutMillis);
  // Clears the error text before a request.
  void clearErrorText() { errorText_[0] = '\0'; }

 private:
  // Read before the handles exist, so that a fork cannot come between them unnoticed.
  const uint64_t generation_ = util::ForkGeneration::current();
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  curl_slist* headers_ = nullptr;
  // The settings applied, when configured_.
  bool configured_ = false;
  bool secure_ = false;
  std::string url_;
  std::string userAgent_;
  int32_t connectTimeoutMillis_ = 0;
  char errorText_[CURL_ERROR_SIZE] = {};
};

}  // namespace tellovant::sdk::internal::core::network

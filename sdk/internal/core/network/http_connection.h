// One reusable libcurl client: an easy handle driven through a multi handle of its own, which keeps
// the open (kept-alive) connections, TLS sessions and resolved addresses between requests, so a later
// request to the same host skips the TCP and TLS handshakes. Owned by one transport at a time and
// otherwise parked in an HttpConnectionPool; not thread-safe.
#pragma once

#include <curl/curl.h>

namespace tellovant::sdk::internal::core::network {

class HttpConnection {
 public:
  // Throws IOException when libcurl cannot make the handles.
  HttpConnection();
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  CURL* easy() const { return easy_; }
  CURLM* multi() const { return multi_; }

  // Clears every option of the last request; open connections and caches stay.
  void resetOptions();

 private:
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
};

}  // namespace tellovant::sdk::internal::core::network

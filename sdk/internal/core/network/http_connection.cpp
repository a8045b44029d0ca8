#include "sdk/internal/core/network/http_connection.h"

#include <string>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::network {

namespace {

// libcurl's process-wide set-up, once, before the first handle.
void ensureCurlInitialized() {
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) {
    throw exception::IOException("libcurl could not be initialised: " +
                                 std::string(curl_easy_strerror(result)));
  }
}

}  // namespace

HttpConnection::HttpConnection() {
  ensureCurlInitialized();
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (easy_ == nullptr || multi_ == nullptr) {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    throw exception::IOException(std::string("libcurl could not create a connection handle"));
  }
}

HttpConnection::~HttpConnection() {
  curl_easy_cleanup(easy_);
  curl_multi_cleanup(multi_);
}

void HttpConnection::resetOptions() { curl_easy_reset(easy_); }

}  // namespace tellovant::sdk::internal::core::network

// One transfer of a libcurl easy handle, run step by step on a multi handle, so that the process can
// exit while the transfer waits on the network: each step (where TLS runs) is a
// ProcessExit::CryptoCall, and the waits between steps are not. Once exit has begun, the next step
// never comes. Not thread-safe; one transfer on a multi handle at a time.
#pragma once

#include <curl/curl.h>

namespace tellovant::sdk::internal::core::network {

class CurlSteps {
 public:
  // Adds `easy` to `multi`; started() says whether libcurl took it.
  CurlSteps(CURLM* multi, CURL* easy);
  // Removes the handle, which may close its connection.
  ~CurlSteps();
  CurlSteps(const CurlSteps&) = delete;
  CurlSteps& operator=(const CurlSteps&) = delete;

  bool started() const { return started_; }
  // Sends and receives what the connection allows now; sets `running` to whether the transfer goes on.
  CURLMcode step(bool& running);
  // Waits up to `millis` (at least 1) for the connection; sets `ready` to whether it could go on.
  CURLMcode wait(int millis, bool& ready);
  // How the transfer ended, once step() stopped running; CURLE_OK when libcurl did not say.
  CURLcode result();

 private:
  CURLM* const multi_;
  CURL* const easy_;
  bool started_ = false;
};

}  // namespace tellovant::sdk::internal::core::network

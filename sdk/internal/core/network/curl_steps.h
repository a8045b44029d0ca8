// One transfer of a libcurl easy handle, run step by step on a multi handle, so that the process can
// exit while the transfer waits on the network: each step of a secure transfer (where TLS runs) is a
// ProcessExit::CryptoCall, and the waits between steps are not. Once exit has begun, a library thread
// takes no further step (it stops for good), the exiting thread goes on until the crypto library has
// freed its state, and any other thread's secure transfer, or the exiting thread's from then on, ends
// with kStoppedByExit; so does any thread's once the crypto library has freed its state, exit or not.
// Ending a transfer whose name lookup still runs never waits for the lookup. Not thread-safe; one
// transfer on a multi handle at a time.
#pragma once

#include <curl/curl.h>

#include <string>

namespace tellovant::sdk::internal::core::network {

class CurlSteps {
 public:
  // What start() and step() answer when a secure transfer of a host's thread may no longer call the
  // crypto library: the process exits, or the crypto library was cleaned up (describe() tells which).
  static constexpr CURLMcode kStoppedByExit = CURLM_ABORTED_BY_CALLBACK;

  // A transfer of `easy` on `multi`. `secure`: the multi handle has run or runs a TLS transfer, so its
  // steps may call the crypto library (a step may also close an older connection of the handle).
  CurlSteps(CURLM* multi, CURL* easy, bool secure);
  // Removes the handle, which may close its connection.
  ~CurlSteps();
  CurlSteps(const CurlSteps&) = delete;
  CurlSteps& operator=(const CurlSteps&) = delete;

  // Adds the easy handle to the multi handle.
  CURLMcode start();
  // Sends and receives what the connection allows now; sets `running` to whether the transfer goes on.
  CURLMcode step(bool& running);
  // Waits up to `millis` (at least 1) for the connection; sets `ready` to whether it could go on.
  CURLMcode wait(int millis, bool& ready);
  // How the transfer ended, once step() stopped running; CURLE_OK when libcurl did not say.
  CURLcode result();

  // The text of a failure that start(), step() or wait() of this transfer answered.
  std::string describe(CURLMcode code) const;

 private:
  // Keeps why the crypto library may not be called (ProcessExit::CryptoCall::refusal); kStoppedByExit.
  CURLMcode refused(const char* reason);

  CURLM* const multi_;
  CURL* const easy_;
  const bool secure_;
  bool started_ = false;
  const char* refusal_ = nullptr;
};

}  // namespace tellovant::sdk::internal::core::network

#include "sdk/internal/core/network/curl_steps.h"

#include <algorithm>

#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::sdk::internal::core::network {

using util::ProcessExit;

CurlSteps::CurlSteps(CURLM* multi, CURL* easy, bool secure) : multi_(multi), easy_(easy), secure_(secure) {}

CurlSteps::~CurlSteps() {
  if (!started_) return;
  const ProcessExit::CryptoCall call(secure_);
  // Refused, the handle stays on the multi handle: the process ends before anything uses either again.
  if (call.admitted()) curl_multi_remove_handle(multi_, easy_);
}

CURLMcode CurlSteps::start() {
  // Ending the transfer while its name lookup runs (a time-out, an error, the removal of the handle)
  // leaves the lookup to finish on its own thread rather than waiting for it.
  curl_easy_setopt(easy_, CURLOPT_QUICK_EXIT, 1L);
  const ProcessExit::CryptoCall call(secure_);
  if (!call.admitted()) return refused(call.refusal());
  const CURLMcode code = curl_multi_add_handle(multi_, easy_);
  started_ = code == CURLM_OK;
  return code;
}

CURLMcode CurlSteps::step(bool& running) {
  running = false;
  const ProcessExit::CryptoCall call(secure_);
  if (!call.admitted()) return refused(call.refusal());
  int transfers = 0;
  const CURLMcode code = curl_multi_perform(multi_, &transfers);
  running = transfers > 0;
  return code;
}

CURLMcode CurlSteps::wait(int millis, bool& ready) {
  int descriptors = 0;
  const CURLMcode code = curl_multi_poll(multi_, nullptr, 0, std::max(millis, 1), &descriptors);
  ready = descriptors > 0;
  return code;
}

CURLcode CurlSteps::result() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == easy_) return message->data.result;
  }
  return CURLE_OK;
}

std::string CurlSteps::describe(CURLMcode code) const {
  if (code == kStoppedByExit && refusal_ != nullptr) return refusal_;
  return curl_multi_strerror(code);
}

CURLMcode CurlSteps::refused(const char* reason) {
  refusal_ = reason;
  return kStoppedByExit;
}

}  // namespace tellovant::sdk::internal::core::network

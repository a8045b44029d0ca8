#include "sdk/internal/core/network/curl_steps.h"

#include <algorithm>

#include "sdk/internal/core/util/process_exit.h"

namespace tellovant::sdk::internal::core::network {

using util::ProcessExit;

CurlSteps::CurlSteps(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) {
  const ProcessExit::CryptoCall call;
  started_ = curl_multi_add_handle(multi_, easy_) == CURLM_OK;
}

CurlSteps::~CurlSteps() {
  if (!started_) return;
  const ProcessExit::CryptoCall call;
  curl_multi_remove_handle(multi_, easy_);
}

CURLMcode CurlSteps::step(bool& running) {
  int transfers = 0;
  const ProcessExit::CryptoCall call;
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

}  // namespace tellovant::sdk::internal::core::network
